// The scene's object store: layer order, the per-layer index, removal and
// deletion of objects, and the dropping of orphan nodes from a view.
#include "test_registry.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/records.h"

#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>

namespace {

constexpr int wire_type = object_type::wire;
constexpr int text_type = object_type::text;
constexpr int pad_type = object_type::pad;
constexpr int via_type = object_type::via;

object_data* make_object(int type, int layer)
{
    auto* object = new object_data(static_cast<quint8>(type));
    object->layerfrom = static_cast<quint8>(layer);
    object->layerto = static_cast<quint8>(layer);
    return object;
}

// A text whose data is shared with every object given it, so that the
// probe sees when the last such object has been deleted.
QString shared_probe() { return QString(40, QChar('p')); }

bool probe_still_shared(const QString& probe) { return !probe.isDetached(); }

QList<int> layers_of(const myGraphicsScene& scene)
{
    QList<int> layers;
    for (const object_data* object : scene.objects())
        layers.append(object->layerfrom);
    return layers;
}

// "7:0-1 5:2-2" -> the index arrays with those entries and -1/-2 elsewhere.
void expected_index(const QString& text, QList<int>& first, QList<int>& last)
{
    first = QList<int>(layer_count, -1);
    last = QList<int>(layer_count, -2);
    const QStringList entries = text.split(' ', Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        const int colon = entry.indexOf(':');
        const int dash = entry.indexOf('-', colon);
        const int layer = entry.left(colon).toInt();
        first[layer] = entry.mid(colon + 1, dash - colon - 1).toInt();
        last[layer] = entry.mid(dash + 1).toInt();
    }
}

void compare_index(const myGraphicsScene& scene, const QString& expected)
{
    QList<int> first, last;
    expected_index(expected, first, last);
    for (int l = 0; l < layer_count; ++l) {
        QVERIFY2(scene.derived().layer_first[l] == first[l]
                     && scene.derived().layer_last[l] == last[l],
                 qPrintable(QString("layer %1: got %2..%3, expected %4..%5")
                                .arg(l)
                                .arg(scene.derived().layer_first[l])
                                .arg(scene.derived().layer_last[l])
                                .arg(first[l])
                                .arg(last[l])));
    }
}

class tst_scene : public QObject {
    Q_OBJECT
private slots:
    void new_scene_has_no_items_index();

    void insert_object_by_layer_data();
    void insert_object_by_layer();
    void insert_keeps_order_of_equal_layers();
    void insert_many_as_one_by_one_data();
    void insert_many_as_one_by_one();

    void rebuild_layer_index_data();
    void rebuild_layer_index();
    void rebuild_after_layer_change_in_place_data();
    void rebuild_after_layer_change_in_place();
    void layer_change_by_layer_data();
    void layer_change_by_layer();

    void remove_object_data();
    void remove_object();
    void remove_many_objects_data();
    void remove_many_objects();

    void deferred_edits_are_read_settled_data();
    void deferred_edits_are_read_settled();

    void scene_deletes_its_objects_data();
    void scene_deletes_its_objects();
    void delete_all_objects_on_empty_scene();
    void delete_all_objects_leaves_view_alone();

    void remove_orphan_nodes_data();
    void remove_orphan_nodes();
};

void tst_scene::new_scene_has_no_items_index()
{
    myGraphicsScene scene;
    QCOMPARE(scene.itemIndexMethod(), QGraphicsScene::NoIndex);
    QVERIFY(scene.objects().isEmpty());
    QVERIFY(scene.parent() == nullptr);
}

void tst_scene::insert_object_by_layer_data()
{
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<int>("layer");
    QTest::addColumn<int>("expected_index");

    QTest::newRow("empty list") << QList<int>{} << 5 << 0;
    QTest::newRow("equal layer goes after its equals") << QList<int>{7, 7, 5, 5, 3} << 5 << 4;
    QTest::newRow("highest layer goes first") << QList<int>{7, 7, 5, 5, 3} << 12 << 0;
    QTest::newRow("lowest layer is appended") << QList<int>{7, 7, 5, 5, 3} << 0 << 5;
    QTest::newRow("equal to the first layer") << QList<int>{7, 7, 5, 5, 3} << 7 << 2;
    QTest::newRow("equal to the last layer") << QList<int>{7, 7, 5, 5, 3} << 3 << 5;
    QTest::newRow("between two layers") << QList<int>{7, 7, 5, 5, 3} << 6 << 2;
    QTest::newRow("gap above the last layer") << QList<int>{7, 7, 5, 5, 3} << 4 << 4;
    QTest::newRow("all of one layer, equal") << QList<int>{0, 0, 0} << 0 << 3;
    QTest::newRow("all of one layer, higher") << QList<int>{0, 0, 0} << 1 << 0;
}

void tst_scene::insert_object_by_layer()
{
    QFETCH(QList<int>, listed);
    QFETCH(int, layer);
    QFETCH(int, expected_index);

    myGraphicsScene scene;
    QList<object_data*> listed_objects;
    for (int l : listed)
        listed_objects.append(make_object(text_type, l));
    scene.replace_objects(listed_objects);
    const QList<object_data*> before = scene.objects();

    object_data* object = make_object(text_type, layer);
    scene.insert_object_by_layer(object);

    QCOMPARE(scene.objects().size(), listed.size() + 1);
    QCOMPARE(scene.objects().indexOf(object), expected_index);
    QCOMPARE(scene.objects().lastIndexOf(object), expected_index);
    // Everything else keeps its relative order.
    QList<object_data*> others = scene.objects();
    others.removeAt(expected_index);
    QCOMPARE(others, before);
}

void tst_scene::insert_keeps_order_of_equal_layers()
{
    // Inserted in a mixed order, the objects end up sorted from the highest
    // layer down, each layer's objects in the order they came.
    myGraphicsScene scene;
    const QList<int> layers{3, 7, 5, 12, 7, 0, 5, 3, 12};
    QList<object_data*> made;
    for (int l : layers) {
        made.append(make_object(l == 7 ? wire_type : text_type, l));
        scene.insert_object_by_layer(made.last());
    }
    const QList<object_data*> expected{made[3], made[8], made[1], made[4], made[2],
                                       made[6], made[0], made[7], made[5]};
    QCOMPARE(scene.objects(), expected);
    QCOMPARE(layers_of(scene), (QList<int>{12, 12, 7, 7, 5, 5, 3, 3, 0}));
}

// insert_objects_by_layer leaves the list as one insert_object_by_layer per
// object in turn would, whatever the list held before.
void tst_scene::insert_many_as_one_by_one_data()
{
    QTest::addColumn<QList<int>>("listed");  // -1 a null entry
    QTest::addColumn<QList<int>>("added");
    QTest::addColumn<bool>("order_intact");

    const QList<int> ordered{9, 9, 7, 5, 5, 5, 2, 0};
    QTest::newRow("into an empty list") << QList<int>{} << QList<int>{3, 7, 3, 0, 12, 7} << true;
    QTest::newRow("one object") << ordered << QList<int>{5} << true;
    QTest::newRow("nothing") << ordered << QList<int>{} << true;
    QTest::newRow("equal layers after the listed ones")
        << ordered << QList<int>{5, 9, 0, 5, 2, 7} << true;
    QTest::newRow("above and below every listed layer")
        << ordered << QList<int>{20, 0, 1, 30} << true;
    QTest::newRow("layers outside the table") << ordered << QList<int>{255, 200, 5, 255} << true;
    QTest::newRow("list out of layer order")
        << QList<int>{5, 9, 7, 2, 9} << QList<int>{9, 5, 7, 0} << false;
    QTest::newRow("list out of layer order, flag still set")
        << QList<int>{5, 9, 7, 2, 9} << QList<int>{9, 5, 7, 0} << true;
    QTest::newRow("list in order, flag cleared") << ordered << QList<int>{9, 5, 7, 0} << false;
    QTest::newRow("null entry in the list")
        << QList<int>{9, -1, 5, 2} << QList<int>{5, 9, 1} << true;
    QTest::newRow("null entry in the list, many added")
        << QList<int>{9, 7, -1, 5, 2} << QList<int>{5, 9, 1, 7, 0, 2, 9, 5, 3, 8, 4} << true;
    QList<int> many;
    quint32 state = 7;
    for (int i = 0; i < 500; ++i) {
        state = state * 1103515245u + 12345u;
        many.append(int(state >> 24) % 40);
    }
    QTest::newRow("many in random layers") << ordered << many << true;
}

void tst_scene::insert_many_as_one_by_one()
{
    QFETCH(QList<int>, listed);
    QFETCH(QList<int>, added);
    QFETCH(bool, order_intact);

    myGraphicsScene batch;
    myGraphicsScene single;
    QList<object_data*> made;
    // The objects belong to both scenes: deleted once, also after a failure.
    const auto drop = qScopeGuard([&] {
        batch.replace_objects({});
        single.replace_objects({});
        qDeleteAll(made);
    });
    for (int l : listed)
        made.append(l < 0 ? nullptr : make_object(text_type, l));
    batch.replace_objects(made);
    single.replace_objects(made);
    batch.derived().layer_order_intact = single.derived().layer_order_intact = order_intact;
    QList<object_data*> incoming;
    for (int l : added)
        incoming.append(make_object(l % 3 == 0 ? wire_type : text_type, l));
    made += incoming;

    batch.insert_objects_by_layer(incoming);
    for (object_data* object : incoming)
        single.insert_object_by_layer(object);
    QCOMPARE(batch.objects(), single.objects());
}

void tst_scene::rebuild_layer_index_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QList<int>>("layers");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty scene") << QList<int>{} << QList<int>{} << QString();
    QTest::newRow("sorted layers") << QList<int>{wire_type, wire_type, text_type, text_type}
                                   << QList<int>{7, 7, 5, 3} << QString("7:0-1 5:2-2 3:3-3");
    QTest::newRow("layer with only pads and vias")
        << QList<int>{pad_type, via_type, pad_type, text_type} << QList<int>{8, 8, 7, 4}
        << QString("4:3-3");
    QTest::newRow("pads and vias amid a layer's objects")
        << QList<int>{pad_type, wire_type, via_type, pad_type, wire_type, via_type}
        << QList<int>{7, 7, 7, 7, 7, 7} << QString("7:1-4");
    QTest::newRow("layer 0 and layer 12") << QList<int>{text_type, text_type, text_type}
                                          << QList<int>{12, 0, 0} << QString("12:0-0 0:1-2");
    // A layer number past the table (a damaged record) must not spill into
    // the neighbouring array.
    QTest::newRow("layer past the table")
        << QList<int>{text_type, text_type} << QList<int>{13, 5} << QString("5:1-1");
}

void tst_scene::rebuild_layer_index()
{
    QFETCH(QList<int>, types);
    QFETCH(QList<int>, layers);
    QFETCH(QString, expected);

    myGraphicsScene scene;
    QList<object_data*> listed;
    for (int i = 0; i < types.size(); ++i)
        listed.append(make_object(types[i], layers[i]));
    scene.replace_objects(listed);
    scene.rebuild_layer_index();
    compare_index(scene, expected);

    // A second rebuild gives the same, whatever the arrays held before.
    for (int l = 0; l < layer_count; ++l) {
        scene.derived().layer_first[l] = 99;
        scene.derived().layer_last[l] = 99;
    }
    scene.rebuild_layer_index();
    compare_index(scene, expected);
}

void tst_scene::rebuild_after_layer_change_in_place_data()
{
    QTest::addColumn<QList<int>>("inserted");
    QTest::addColumn<int>("changed_index");
    QTest::addColumn<int>("new_layer");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Where a layer-6 object goes afterwards: before the first listed object
    // of a lower layer, even though the list is no longer in order.
    QTest::addColumn<int>("layer_6_goes_to");

    QTest::newRow("to a layer of its own")
        << QList<int>{7, 7, 5, 3} << 2 << 8 << QString("7:0-1 5:2-2 3:3-3")
        << QString("8:2-2 7:0-1 3:3-3") << 3;
    QTest::newRow("to a lower listed layer")
        << QList<int>{7, 7, 5, 3} << 0 << 3 << QString("7:0-1 5:2-2 3:3-3")
        << QString("7:1-1 5:2-2 3:0-3") << 0;
    QTest::newRow("to a higher listed layer")
        << QList<int>{7, 7, 5, 3} << 3 << 7 << QString("7:0-1 5:2-2 3:3-3")
        << QString("7:0-3 5:2-2") << 2;
}

void tst_scene::rebuild_after_layer_change_in_place()
{
    QFETCH(QList<int>, inserted);
    QFETCH(int, changed_index);
    QFETCH(int, new_layer);
    QFETCH(QString, before);
    QFETCH(QString, after);

    myGraphicsScene scene;
    for (int l : inserted)
        scene.insert_object_by_layer(make_object(text_type, l));
    scene.rebuild_layer_index();
    compare_index(scene, before);

    object_data* changed = scene.objects()[changed_index];
    const QList<object_data*> order = scene.objects();
    const quint64 cursor = scene.journal().end();
    scene.change_object_layers(changed, static_cast<quint8>(new_layer),
                               static_cast<quint8>(new_layer), myGraphicsScene::layer_place::kept);
    QCOMPARE(int(changed->layerfrom), new_layer);
    QCOMPARE(int(changed->layerto), new_layer);
    // A change the journal cannot name: its readers build afresh.
    QVERIFY(!scene.journal().names_all_since(cursor));
    QVERIFY(!scene.derived().layer_order_intact);
    scene.rebuild_layer_index();
    compare_index(scene, after);
    // The object stays where it was.
    QCOMPARE(scene.objects(), order);

    QFETCH(int, layer_6_goes_to);
    object_data* added = make_object(text_type, 6);
    scene.insert_object_by_layer(added);
    QCOMPARE(scene.objects().indexOf(added), layer_6_goes_to);
}

void tst_scene::layer_change_by_layer_data()
{
    QTest::addColumn<QList<int>>("inserted");
    QTest::addColumn<int>("changed_index");
    QTest::addColumn<int>("new_layer");
    QTest::addColumn<QList<int>>("layers_after");
    QTest::addColumn<int>("changed_goes_to");

    QTest::newRow("to a lower layer")
        << QList<int>{7, 7, 5, 3} << 0 << 5 << QList<int>{7, 5, 5, 3} << 2;
    QTest::newRow("to a higher layer")
        << QList<int>{7, 7, 5, 3} << 3 << 8 << QList<int>{8, 7, 7, 5} << 0;
    // Out and in again even so: after the others of its layer.
    QTest::newRow("unchanged") << QList<int>{7, 7, 5, 3} << 0 << 7 << QList<int>{7, 7, 5, 3} << 1;
}

// By layer the object leaves the list and goes in again after every object
// of its new layer: two list edits the journal names, the order kept.
void tst_scene::layer_change_by_layer()
{
    QFETCH(QList<int>, inserted);
    QFETCH(int, changed_index);
    QFETCH(int, new_layer);
    QFETCH(QList<int>, layers_after);
    QFETCH(int, changed_goes_to);

    myGraphicsScene scene;
    for (int l : inserted)
        scene.insert_object_by_layer(make_object(text_type, l));
    scene.rebuild_layer_index();
    object_data* changed = scene.objects()[changed_index];
    const quint64 cursor = scene.journal().end();
    scene.change_object_layers(changed, static_cast<quint8>(new_layer),
                               static_cast<quint8>(new_layer),
                               myGraphicsScene::layer_place::by_layer);
    QCOMPARE(layers_of(scene), layers_after);
    QCOMPARE(scene.objects().indexOf(changed), changed_goes_to);
    QVERIFY(scene.derived().layer_order_intact);
    int edits = 0;
    QVERIFY(scene.journal().each_since(cursor, [&](const change_journal::entry& e) {
        QCOMPARE(e.kind, change_journal::entry::object_listed);
        QCOMPARE(e.object, changed);
        QCOMPARE(e.inserted, edits == 1);
        ++edits;
    }));
    QCOMPARE(edits, 2);
}

void tst_scene::remove_object_data()
{
    QTest::addColumn<QList<int>>("listed");  // indices into five made objects
    QTest::addColumn<int>("removed");        // index of the object removed
    QTest::addColumn<QList<int>>("remaining");

    QTest::newRow("listed once") << QList<int>{0, 1, 2} << 1 << QList<int>{0, 2};
    QTest::newRow("first entry") << QList<int>{0, 1, 2} << 0 << QList<int>{1, 2};
    QTest::newRow("last entry") << QList<int>{0, 1, 2} << 2 << QList<int>{0, 1};
    QTest::newRow("not listed") << QList<int>{0, 1, 2} << 4 << QList<int>{0, 1, 2};
    QTest::newRow("empty list") << QList<int>{} << 0 << QList<int>{};
    QTest::newRow("listed twice") << QList<int>{3, 0, 3, 1} << 3 << QList<int>{0, 1};
    QTest::newRow("the only object") << QList<int>{2} << 2 << QList<int>{};
}

void tst_scene::remove_object()
{
    QFETCH(QList<int>, listed);
    QFETCH(int, removed);
    QFETCH(QList<int>, remaining);

    // The records outlive the scene: a removed record stays with its remover.
    std::vector<std::unique_ptr<object_data>> made;
    for (int i = 0; i < 5; ++i) {
        made.emplace_back(make_object(text_type, 5));
        made.back()->text = QString("object %1").arg(i, 40);
        made.back()->points = {{1, 2}, {3, 4}};
    }
    {
        myGraphicsScene scene;
        QList<object_data*> listed_objects;
        for (int i : listed)
            listed_objects.append(made[i].get());
        scene.replace_objects(listed_objects);
        scene.remove_object(made[removed].get());

        QList<object_data*> expected;
        for (int i : remaining)
            expected.append(made[i].get());
        QCOMPARE(scene.objects(), expected);
        // Not deleted: its text and points are still there.
        QCOMPARE(made[removed]->text, QString("object %1").arg(removed, 40));
        QCOMPARE(made[removed]->points.size(), 2);
        // Hand the rest back so that the scene does not delete records owned here.
        scene.replace_objects({});
    }
}

// Outside the scene and the view the lists are read through their accessors
// alone, which settle them first.
static_assert(std::is_same_v<decltype(std::declval<const myGraphicsScene&>().objects()),
                             const QList<object_data*>&>);
static_assert(std::is_same_v<decltype(std::declval<const myGraphicsView&>().nodes()),
                             const QList<node_data*>&>);

void tst_scene::deferred_edits_are_read_settled_data()
{
    // The layers of the objects listed first; the edits, "+L" a new object
    // of layer L, "-k" the k-th object made, "~k:L" the k-th object made
    // out and in again on layer L, "!k:L" the same in place (made at once
    // in both documents); of four listed nodes, those taken out.
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QList<int>>("nodes_gone");

    QTest::newRow("inserts") << QList<int>{7, 5, 3} << QStringList{"+5", "+12", "+0", "+5"}
                             << QList<int>{};
    QTest::newRow("removals") << QList<int>{7, 5, 5, 3} << QStringList{"-2", "-0", "-3"}
                              << QList<int>{3, 1};
    QTest::newRow("removal of a deferred insert")
        << QList<int>{7, 3} << QStringList{"+5", "+4", "-2"} << QList<int>{0};
    QTest::newRow("inserts after removals")
        << QList<int>{7, 5, 3} << QStringList{"-1", "+5", "-0", "+7"} << QList<int>{};
    QTest::newRow("every node") << QList<int>{7} << QStringList{} << QList<int>{2, 0, 1, 3};
    // Footprints turned over: more than go in one by one, one of them
    // twice, some to a layer they leave the list for and come back to.
    QTest::newRow("layers by layer")
        << QList<int>{8, 8, 7, 7, 7, 5, 5, 3, 3, 3}
        << QStringList{"~2:8",  "~0:7", "~5:10", "~3:8",  "~9:3", "~1:7",
                       "~6:10", "~4:8", "~2:7",  "~7:12", "~8:0"}
        << QList<int>{};
    QTest::newRow("a few layers by layer")
        << QList<int>{8, 7, 7, 5} << QStringList{"~1:8", "~3:10"} << QList<int>{};
    QTest::newRow("layers by layer between inserts and removals")
        << QList<int>{8, 7, 7, 5} << QStringList{"+7", "~1:8", "~4:5", "-0", "~2:8", "+8"}
        << QList<int>{};
    // Out of layer order, an insert by layer lands before the first object
    // of a lower layer: where the objects not yet moved stand matters.
    QTest::newRow("layers by layer out of layer order")
        << QList<int>{8, 7, 7, 5, 5, 3} << QStringList{"!5:9", "~0:5", "~3:7", "~4:9", "~1:3"}
        << QList<int>{};
}

void tst_scene::deferred_edits_are_read_settled()
{
    QFETCH(QList<int>, listed);
    QFETCH(QStringList, edits);
    QFETCH(QList<int>, nodes_gone);

    // The same edits, made at once in one document and deferred in the
    // other, each on records of its own (the k-th of each made alike).
    myGraphicsScene eager_scene;
    myGraphicsScene later_scene;
    myGraphicsView eager("Board", false, &eager_scene);
    myGraphicsView later("Board", false, &later_scene);
    std::vector<std::unique_ptr<object_data>> made[2];
    std::vector<std::unique_ptr<node_data>> nodes[2];
    // The records are the test's: both documents let go of them first.
    const auto drop = qScopeGuard([&] {
        for (myGraphicsView* view : {&eager, &later}) {
            view->doc_scene->replace_objects({});
            view->replace_nodes({});
        }
    });
    const auto put_in = [&](int layer, bool deferred) {
        for (int d = 0; d < 2; ++d) {
            made[d].emplace_back(make_object(text_type, layer));
            if (d == 1 && deferred)
                later_scene.insert_objects_later({made[d].back().get()});
            else
                (d == 0 ? eager_scene : later_scene).insert_object_by_layer(made[d].back().get());
        }
    };
    // Each listed record by the number it was made with.
    const auto numbers = [&](const auto& list, int d, const auto& records) {
        QList<int> found;
        for (const auto* record : list) {
            const auto is_it = [record](const auto& r) { return r.get() == record; };
            found.append(int(std::find_if(records[d].cbegin(), records[d].cend(), is_it)
                             - records[d].cbegin()));
        }
        return found;
    };
    for (int layer : listed)
        put_in(layer, false);
    for (int i = 0; i < 4; ++i) {
        for (int d = 0; d < 2; ++d) {
            nodes[d].emplace_back(new node_data);
            (d == 0 ? eager : later).append_node(nodes[d].back().get());
        }
    }
    // The index follows the journal from here.
    later_scene.update_layer_index();
    for (const QString& edit : edits) {
        const std::size_t n = std::size_t(edit.mid(1).toInt());
        if (edit.startsWith('~') || edit.startsWith('!')) {
            const std::size_t k = std::size_t(edit.mid(1).section(':', 0, 0).toInt());
            const auto layer = static_cast<quint8>(edit.section(':', 1).toInt());
            if (edit.startsWith('!')) {
                eager_scene.change_object_layers(made[0][k].get(), layer, layer,
                                                 myGraphicsScene::layer_place::kept);
                later_scene.change_object_layers(made[1][k].get(), layer, layer,
                                                 myGraphicsScene::layer_place::kept);
                continue;
            }
            eager_scene.change_object_layers(made[0][k].get(), layer, layer,
                                             myGraphicsScene::layer_place::by_layer);
            later_scene.change_object_layers_later(made[1][k].get(), layer, layer);
            // The object takes its layers at once.
            QCOMPARE(int(made[1][k]->layerfrom), int(layer));
        } else if (edit.startsWith('+')) {
            put_in(int(n), true);
        } else {
            eager_scene.remove_object(made[0][n].get());
            later_scene.remove_objects_later({made[1][n].get()});
        }
    }
    for (int i : nodes_gone) {
        eager.remove_node(nodes[0][std::size_t(i)].get());
        later.remove_node_later(nodes[1][std::size_t(i)].get());
    }
    // Out of layer order the layers change at once.
    const bool in_order = !edits.join(' ').contains('!');
    QCOMPARE(later_scene.list_settled(), edits.isEmpty() || !in_order);
    QCOMPARE(later.nodes_settled(), nodes_gone.isEmpty());

    // Read as any reader reads them, through a const document too: settled.
    const myGraphicsScene& seen_scene = later_scene;
    const myGraphicsView& seen = later;
    QCOMPARE(numbers(seen_scene.objects(), 1, made), numbers(eager_scene.objects(), 0, made));
    QCOMPARE(numbers(seen.nodes(), 1, nodes), numbers(eager.nodes(), 0, nodes));
    QVERIFY(later_scene.list_settled());
    QVERIFY(later.nodes_settled());
    // The journal names the settled edits: the index that follows it agrees
    // with one built afresh.
    later_scene.update_layer_index();
    eager_scene.rebuild_layer_index();
    for (int l = 0; l < layer_count; ++l) {
        QCOMPARE(later_scene.derived().layer_first[l], eager_scene.derived().layer_first[l]);
        QCOMPARE(later_scene.derived().layer_last[l], eager_scene.derived().layer_last[l]);
    }
}

// Many objects out in one pass, each way of telling those that go from the
// rest: records made one after another (one bit per 16 bytes of the
// addresses they span), records far apart (a table), and more than the
// journal is told one by one.  Whatever is listed twice goes twice.
void tst_scene::remove_many_objects_data()
{
    QTest::addColumn<int>("made");
    QTest::addColumn<int>("first_gone");  // the first of the run that goes
    QTest::addColumn<int>("gone_count");  // every `step`-th from there
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("both_ends");  // the same run also from the end down

    QTest::newRow("made together") << 3000 << 10 << 500 << 3 << false;
    QTest::newRow("far apart") << 12000 << 0 << 150 << 1 << true;
    QTest::newRow("more than the journal names") << 12000 << 1 << 2000 << 6 << false;
}

void tst_scene::remove_many_objects()
{
    QFETCH(int, made);
    QFETCH(int, first_gone);
    QFETCH(int, gone_count);
    QFETCH(int, step);
    QFETCH(bool, both_ends);

    std::vector<std::unique_ptr<object_data>> records;
    for (int i = 0; i < made; ++i)
        records.emplace_back(make_object(text_type, 5));
    std::vector<bool> goes(std::size_t(made), false);
    for (int k = 0; k < gone_count; ++k) {
        goes[std::size_t(first_gone + k * step)] = true;
        if (both_ends)
            goes[std::size_t(made - 1 - first_gone - k * step)] = true;
    }
    QSet<object_data*> gone;
    for (int i = 0; i < made; ++i) {
        if (goes[std::size_t(i)])
            gone.insert(records[std::size_t(i)].get());
    }
    myGraphicsScene scene;
    QList<object_data*> listed, expected;
    for (int i = 0; i < made; ++i) {
        listed.append(records[std::size_t(i)].get());
        if (!goes[std::size_t(i)])
            expected.append(records[std::size_t(i)].get());
    }
    // The first record that goes is listed a second time at the end.
    listed.append(*gone.cbegin());
    scene.replace_objects(listed);
    scene.remove_objects(gone);
    QCOMPARE(scene.objects().size(), expected.size());
    QVERIFY(scene.objects() == expected);
    // The records are the test's: the scene must not delete them.
    scene.replace_objects({});
}

void tst_scene::scene_deletes_its_objects_data()
{
    QTest::addColumn<bool>("by_destructor");
    QTest::newRow("delete_all_objects") << false;
    QTest::newRow("destructor") << true;
}

void tst_scene::scene_deletes_its_objects()
{
    QFETCH(bool, by_destructor);

    const QString probe = shared_probe();
    auto scene = std::make_unique<myGraphicsScene>();
    for (int l : {3, 7, 0}) {
        object_data* object = make_object(text_type, l);
        object->text = probe;
        scene->insert_object_by_layer(object);
    }
    QList<object_data*> with_null = scene->objects();
    with_null.insert(1, nullptr);  // null entries are skipped
    scene->replace_objects(with_null);
    QVERIFY(probe_still_shared(probe));

    if (by_destructor) {
        scene.reset();
    } else {
        scene->delete_all_objects();
        QVERIFY(scene->objects().isEmpty());
    }
    QVERIFY(!probe_still_shared(probe));
}

void tst_scene::delete_all_objects_on_empty_scene()
{
    myGraphicsScene scene;
    scene.delete_all_objects();
    QVERIFY(scene.objects().isEmpty());
    // The scene stays usable afterwards.
    scene.insert_object_by_layer(make_object(text_type, 2));
    QCOMPARE(scene.objects().size(), 1);
}

void tst_scene::delete_all_objects_leaves_view_alone()
{
    myGraphicsScene scene;
    myGraphicsView view("Sheet1", true, &scene);

    auto* component = new component_data;
    object_data* ident = make_object(object_type::ident, 0);
    object_data* pin = make_object(object_type::pin, 0);
    for (object_data* member : {ident, pin}) {
        component->objects.append(member);
        member->owner = component;
    }
    view.components.append(component);

    auto* node = new node_data;
    node->terminal = pin;
    pin->node1 = node;
    view.append_node(node);

    object_data* free_text = make_object(text_type, 0);
    free_text->text = "note";
    free_text->points = {{0, 0}, {10, 10}};
    scene.insert_object_by_layer(ident);
    scene.insert_object_by_layer(pin);
    scene.insert_object_by_layer(free_text);
    QList<object_data*> with_null = scene.objects();
    with_null.insert(1, nullptr);  // null entries are skipped
    scene.replace_objects(with_null);

    scene.delete_all_objects();

    QVERIFY(scene.objects().isEmpty());
    QCOMPARE(view.components.size(), 1);
    QCOMPARE(view.components.first(), component);
    QCOMPARE(view.nodes().size(), 1);
    QCOMPARE(view.nodes().first(), node);

    // What the library loader does next: the view lets go of the records
    // that named the deleted objects.
    component->objects.clear();
    node->terminal = nullptr;
    view.replace_nodes({});
    delete node;
}

void tst_scene::remove_orphan_nodes_data()
{
    // Node kinds: 't' has a terminal, 'w' has wires, 'b' has both, 'o' is an
    // orphan.  The view lists them in the order given by "listed".
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<QList<int>>("kept");
    // What the call hands back to be freed: each dropped record once, so
    // that a caller deleting them deletes none twice.
    QTest::addColumn<QList<int>>("dropped");

    QTest::newRow("terminal, wires, both and an orphan")
        << QString("twbo") << QList<int>{0, 1, 2, 3} << QList<int>{0, 1, 2} << QList<int>{3};
    QTest::newRow("orphan listed twice goes from both places, returned once")
        << QString("otw") << QList<int>{0, 1, 0, 2, 0} << QList<int>{1, 2} << QList<int>{0};
    QTest::newRow("kept node listed twice stays twice")
        << QString("to") << QList<int>{0, 1, 0} << QList<int>{0, 0} << QList<int>{1};
    QTest::newRow("only orphans, in list order")
        << QString("oo") << QList<int>{1, 0, 1} << QList<int>{} << QList<int>{1, 0};
    QTest::newRow("no orphans") << QString("wt") << QList<int>{1, 0} << QList<int>{1, 0}
                                << QList<int>{};
    QTest::newRow("no nodes") << QString() << QList<int>{} << QList<int>{} << QList<int>{};
}

void tst_scene::remove_orphan_nodes()
{
    QFETCH(QString, kinds);
    QFETCH(QList<int>, listed);
    QFETCH(QList<int>, kept);
    QFETCH(QList<int>, dropped);

    myGraphicsScene scene;
    myGraphicsView view("Board", false, &scene);

    std::vector<std::unique_ptr<node_data>> made;
    std::vector<std::unique_ptr<object_data>> attached;
    for (QChar kind : kinds) {
        made.emplace_back(new node_data);
        node_data* node = made.back().get();
        if (kind == 't' || kind == 'b') {
            attached.emplace_back(make_object(pad_type, 7));
            node->terminal = attached.back().get();
        }
        if (kind == 'w' || kind == 'b') {
            attached.emplace_back(make_object(wire_type, 7));
            node->wires.append(attached.back().get());
        }
    }
    QList<node_data*> listed_nodes;
    for (int i : listed)
        listed_nodes.append(made[i].get());
    view.replace_nodes(listed_nodes);
    // Whatever the moving-node list held is gone afterwards.
    node_data stray;
    view.moving_nodes = {&stray, &stray};

    const QList<node_data*> returned = ::remove_orphan_nodes(&view);

    QList<node_data*> expected;
    for (int i : kept)
        expected.append(made[i].get());
    QCOMPARE(view.nodes(), expected);
    QList<node_data*> expected_dropped;
    for (int i : dropped)
        expected_dropped.append(made[i].get());
    QCOMPARE(returned, expected_dropped);
    QVERIFY(view.moving_nodes.isEmpty());
    // The nodes' own fields are untouched.
    for (std::size_t i = 0; i < made.size(); ++i) {
        const QChar kind = kinds[static_cast<int>(i)];
        QCOMPARE(made[i]->terminal != nullptr, kind == 't' || kind == 'b');
        QCOMPARE(made[i]->wires.size(), (kind == 'w' || kind == 'b') ? 1 : 0);
    }
    view.replace_nodes({});
}

}  // namespace

TARNIX_TEST(tst_scene)
#include "tst_scene.moc"
