#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/records.h"
#include "test_registry.h"

#include <QTest>

#include <algorithm>
#include <memory>

using int_list = QList<int>;

namespace {

// A component built from pin and pad numbers; the objects are owned by the
// fixture's list so that nothing leaks.
struct component_fixture {
    component_data component;
    std::vector<std::unique_ptr<object_data>> objects;

    object_data* add(quint8 type, int number, const QRect& box = QRect())
    {
        objects.push_back(std::make_unique<object_data>(type));
        object_data* object = objects.back().get();
        object->number = number;
        object->bbox = box;
        add_to_component(&component, object);
        return object;
    }
    void add_all(quint8 type, const int_list& numbers)
    {
        for (int number : numbers)
            add(type, number);
    }
};

class tst_records : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void object_defaults();
    void component_defaults();
    void box_union_ignores_null_boxes_data();
    void box_union_ignores_null_boxes();
    void component_rect_from_members();
    void find_pin_and_pad();
    void pin_counts_data();
    void pin_counts();
    void pad_counts();
    void footprint_fits_symbol_data();
    void footprint_fits_symbol();
    void select_member_object_lists_nothing();
    void select_free_object_lists_once();
    void deselect_removes_every_occurrence();
    void select_component();
    void new_node_defaults();
    void copy_node_leaves_source_alone();
    void node_copy_ends_with_the_node();
    void wire_list_same_as_qlist_data();
    void wire_list_same_as_qlist();
    void records_keep_apart_data();
    void records_keep_apart();

private:
    std::unique_ptr<myGraphicsScene> scene;
    std::unique_ptr<myGraphicsView> view;
    myGraphicsView* previous_view = nullptr;
};

void tst_records::init()
{
    scene = std::make_unique<myGraphicsScene>();
    view = std::make_unique<myGraphicsView>(QStringLiteral("Sheet1"), true, scene.get());
    previous_view = current_view;
    current_view = view.get();
}

void tst_records::cleanup()
{
    current_view = previous_view;
    view.reset();
    scene.reset();
}

void tst_records::object_defaults()
{
    const object_data object(object_type::pad);
    QCOMPARE(int(object.type), int(object_type::pad));
    QCOMPARE(int(object.selected), 0);
    QVERIFY(object.owner == nullptr);
    QVERIFY(object.node1 == nullptr);
    QVERIFY(object.node2 == nullptr);
    QCOMPARE(object.point1, QPoint(0, 0));
    QCOMPARE(object.point2, QPoint(0, 0));
    QVERIFY(object.points.isEmpty());
    QCOMPARE(int(object.moving), 0);
    QCOMPARE(int(object.shape), 0);
    QCOMPARE(int(object.fill), 0);
    QCOMPARE(int(object.textmirror), 0);
    QVERIFY(object.text.isEmpty());
    QCOMPARE(object.text.anchor(), QPoint(0, 0));
    QCOMPARE(object.text.number_anchor(), QPoint(0, 0));
    // A new object has the null box.
    QCOMPARE(object.bbox, QRect(QPoint(0, 0), QPoint(-1, -1)));
    QCOMPARE(object.bbox.width(), 0);
    QVERIFY(box_is_null(object.bbox));
}

void tst_records::component_defaults()
{
    const component_data component;
    QVERIFY(component.objects.isEmpty());
    QCOMPARE(int(component.selected), 0);
    QCOMPARE(int(component.pinnumbervisible), 1);
    QCOMPARE(int(component.pinnamevisible), 1);
    QCOMPARE(component.idstamp, 0);
    QVERIFY(component.counterpart == nullptr);
    QCOMPARE(component.anchorpoint, QPoint(0, 0));
    QVERIFY(box_is_null(component_rect(&component)));
}

void tst_records::box_union_ignores_null_boxes_data()
{
    QTest::addColumn<QRect>("a");
    QTest::addColumn<QRect>("b");
    QTest::addColumn<QRect>("expected");
    const QRect null_rect;
    const QRect far_box(QPoint(-500, -500), QPoint(-400, -450));
    const QRect box(QPoint(10, 20), QPoint(30, 40));
    QTest::newRow("null and null") << null_rect << null_rect << null_rect;
    // A null box at (0, 0) must not stretch a distant box to the origin.
    QTest::newRow("null then box") << null_rect << far_box << far_box;
    QTest::newRow("box then null") << far_box << null_rect << far_box;
    QTest::newRow("disjoint") << box << far_box << QRect(QPoint(-500, -500), QPoint(30, 40));
    QTest::newRow("single point boxes")
        << QRect(QPoint(5, 5), QPoint(5, 5)) << QRect(QPoint(7, 9), QPoint(7, 9))
        << QRect(QPoint(5, 5), QPoint(7, 9));
}

void tst_records::box_union_ignores_null_boxes()
{
    QFETCH(QRect, a);
    QFETCH(QRect, b);
    QFETCH(QRect, expected);
    QCOMPARE(box_union(a, b), expected);
}

void tst_records::component_rect_from_members()
{
    component_fixture empty;
    update_component_rect(&empty.component);
    QVERIFY(box_is_null(component_rect(&empty.component)));

    component_fixture nulls;
    nulls.add(object_type::pin, 1);
    nulls.add(object_type::rectangle, 0);
    update_component_rect(&nulls.component);
    QVERIFY(box_is_null(component_rect(&nulls.component)));

    component_fixture boxes;
    boxes.add(object_type::pin, 1, QRect(QPoint(1000, 1000), QPoint(1100, 1200)));
    boxes.add(object_type::text, 0);  // no box yet
    object_data* moving =
        boxes.add(object_type::rectangle, 0, QRect(QPoint(900, 1150), QPoint(950, 1300)));
    // The stored box counts, whatever the drag preview shows.
    moving->moving = 1;
    update_component_rect(&boxes.component);
    QCOMPARE(component_rect(&boxes.component), QRect(QPoint(900, 1000), QPoint(1100, 1300)));
    QCOMPARE(boxes.component.bbox.width(), 201);
}

void tst_records::find_pin_and_pad()
{
    component_fixture f;
    object_data* pad1 = f.add(object_type::pad, 1);
    object_data* pin1 = f.add(object_type::pin, 1);
    object_data* pin1_again = f.add(object_type::pin, 1);
    Q_UNUSED(pin1_again);
    QVERIFY(pin1->owner == &f.component);
    QCOMPARE(f.component.objects.size(), 3);
    QCOMPARE(find_component_pin(&f.component, 1), pin1);
    QCOMPARE(find_component_pad(&f.component, 1), pad1);
    QVERIFY(find_component_pin(&f.component, 2) == nullptr);
    QVERIFY(find_component_pad(&f.component, 0) == nullptr);
}

void tst_records::pin_counts_data()
{
    QTest::addColumn<int_list>("pins");
    QTest::addColumn<QString>("ungated");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("max");
    QTest::newRow("empty") << int_list{} << "" << 0 << 0;
    QTest::newRow("three pins") << int_list{1, 2, 3} << "" << 3 << 3;
    QTest::newRow("two pairs") << int_list{1, 2, 3} << "5;VCC;6;GND" << 5 << 6;
    QTest::newRow("trailing number") << int_list{1, 2, 3} << "5;VCC;6" << 4 << 6;
    QTest::newRow("five parts") << int_list{1, 2, 3} << "5;VCC;6;GND;7" << 5 << 7;
    QTest::newRow("empty parts dropped") << int_list{1} << ";;5;;VCC;" << 2 << 5;
    QTest::newRow("ungated below pins") << int_list{8, 9} << "2;GND" << 3 << 9;
    QTest::newRow("negative pin") << int_list{-4} << "" << 1 << 0;
}

void tst_records::pin_counts()
{
    QFETCH(int_list, pins);
    QFETCH(QString, ungated);
    QFETCH(int, count);
    QFETCH(int, max);
    component_fixture f;
    f.add_all(object_type::pin, pins);
    f.add(object_type::pad, 50);  // pads are not pins
    f.component.ungatedpins = ungated;
    QCOMPARE(count_pins(&f.component), count);
    QCOMPARE(max_pin_number(&f.component), max);
}

void tst_records::pad_counts()
{
    component_fixture empty;
    QCOMPARE(count_pads(&empty.component), 0);
    QCOMPARE(max_pad_number(&empty.component), 0);

    component_fixture f;
    f.add_all(object_type::pad, {4, 12, 7});
    f.add(object_type::pin, 99);
    f.component.ungatedpins = "100;GND";  // only symbols have ungated pins
    QCOMPARE(count_pads(&f.component), 3);
    QCOMPARE(max_pad_number(&f.component), 12);
}

void tst_records::footprint_fits_symbol_data()
{
    QTest::addColumn<int_list>("pins");
    QTest::addColumn<QString>("ungated");
    QTest::addColumn<int_list>("pads");
    QTest::addColumn<bool>("fits");
    QTest::newRow("both empty") << int_list{} << "" << int_list{} << true;
    QTest::newRow("same numbers") << int_list{1, 2, 3} << "" << int_list{1, 2, 3} << true;
    QTest::newRow("pad order free") << int_list{1, 2, 3} << "" << int_list{3, 1, 2} << true;
    QTest::newRow("different maximum") << int_list{1, 2, 3} << "" << int_list{1, 2, 4} << false;
    QTest::newRow("pad missing") << int_list{1, 2, 3} << "" << int_list{1, 3, 3} << false;
    QTest::newRow("more pads") << int_list{1, 2} << "" << int_list{1, 2, 3} << false;
    QTest::newRow("pin zero") << int_list{0, 1} << "" << int_list{0, 1} << true;
    QTest::newRow("pin zero without pad") << int_list{0, 1} << "" << int_list{1, 1} << false;
    QTest::newRow("ungated pin with pad") << int_list{1, 2} << "4;GND" << int_list{1, 2, 4} << true;
    QTest::newRow("ungated raises maximum")
        << int_list{1, 2} << "3;GND" << int_list{1, 2, 4} << false;
    QTest::newRow("ungated pad missing") << int_list{1, 4} << "2;GND" << int_list{1, 3, 4} << false;
    // A number this large must not make the check walk every number below it.
    QTest::newRow("huge ungated number")
        << int_list{1} << "2147483647;GND" << int_list{1, 2147483647} << true;
    QTest::newRow("huge ungated number missing")
        << int_list{1} << "2147483647;GND" << int_list{2, 2147483647} << false;
}

void tst_records::footprint_fits_symbol()
{
    QFETCH(int_list, pins);
    QFETCH(QString, ungated);
    QFETCH(int_list, pads);
    QFETCH(bool, fits);
    component_fixture symbol;
    symbol.add_all(object_type::pin, pins);
    symbol.add(object_type::text, 0);
    symbol.component.ungatedpins = ungated;
    component_fixture footprint;
    footprint.add_all(object_type::pad, pads);
    footprint.add(object_type::ident, 0);
    QCOMPARE(::footprint_fits_symbol(&symbol.component, &footprint.component), fits);
}

void tst_records::select_member_object_lists_nothing()
{
    component_fixture f;
    object_data* pin = f.add(object_type::pin, 1);
    set_object_selected(pin, true);
    QCOMPARE(int(pin->selected), 1);
    QVERIFY(view->selected_objects.isEmpty());
    set_object_selected(pin, false);
    QCOMPARE(int(pin->selected), 0);
}

void tst_records::select_free_object_lists_once()
{
    object_data wire(object_type::wire);
    set_object_selected(&wire, true);
    set_object_selected(&wire, true);
    QCOMPARE(view->selected_objects, QList<object_data*>{&wire});
    QCOMPARE(int(wire.selected), 1);
    set_object_selected(&wire, false);
    QVERIFY(view->selected_objects.isEmpty());
}

void tst_records::deselect_removes_every_occurrence()
{
    object_data text(object_type::text);
    object_data other(object_type::text);
    set_object_selected(&text, true);
    set_object_selected(&other, true);
    view->selected_objects.append(&text);
    set_object_selected(&text, false);
    QCOMPARE(view->selected_objects, QList<object_data*>{&other});

    // A flag that already has the value changes nothing, listed or not.
    text.selected = 1;
    set_object_selected(&text, true);
    QCOMPARE(view->selected_objects, QList<object_data*>{&other});
}

void tst_records::select_component()
{
    component_fixture f;
    object_data* pin = f.add(object_type::pin, 1);
    object_data* ident = f.add(object_type::ident, 0);
    set_component_selected(&f.component, true);
    set_component_selected(&f.component, true);
    QCOMPARE(view->selected_components, QList<component_data*>{&f.component});
    QCOMPARE(int(f.component.selected), 1);
    QCOMPARE(int(pin->selected), 1);
    QCOMPARE(int(ident->selected), 1);
    QVERIFY(view->selected_objects.isEmpty());

    set_component_selected(&f.component, false);
    QVERIFY(view->selected_components.isEmpty());
    QCOMPARE(int(f.component.selected), 0);
    QCOMPARE(int(pin->selected), 0);
    QCOMPARE(int(ident->selected), 0);
}

void tst_records::new_node_defaults()
{
    std::unique_ptr<node_data> node(view->new_node());
    QCOMPARE(node->net, 0);
    QCOMPARE(node->point, QPoint(0, 0));
    QVERIFY(node->terminal == nullptr);
    QVERIFY(node->wires.isEmpty());
    QCOMPARE(int(node->highlighted), 0);
    QCOMPARE(int(node->moving), 0);
    QVERIFY(node_copy(node.get()) == nullptr);
    QVERIFY(view->nodes().isEmpty());
}

void tst_records::copy_node_leaves_source_alone()
{
    object_data pin(object_type::pin);
    object_data wire(object_type::wire);
    node_data source;
    source.net = 7;
    source.point = QPoint(12000, -3000);
    source.terminal = &pin;
    source.wires.append(&wire);
    source.highlighted = 1;
    source.moving = 1;

    std::unique_ptr<node_data> copy(view->copy_node(&source));
    QVERIFY(copy.get() != &source);
    QCOMPARE(node_copy(&source), copy.get());
    QCOMPARE(copy->point, QPoint(12000, -3000));
    QVERIFY(copy->terminal == nullptr);
    QVERIFY(copy->wires.isEmpty());
    QCOMPARE(copy->net, 0);
    QCOMPARE(int(copy->highlighted), 0);
    QCOMPARE(int(copy->moving), 0);
    QVERIFY(node_copy(copy.get()) == nullptr);

    QCOMPARE(source.net, 7);
    QCOMPARE(source.point, QPoint(12000, -3000));
    QCOMPARE(source.terminal, &pin);
    QCOMPARE(source.wires, QList<object_data*>{&wire});
    QCOMPARE(int(source.highlighted), 1);
    QCOMPARE(int(source.moving), 1);
    QVERIFY(view->nodes().isEmpty());
}

// The link to a node's copy is kept beside the nodes: a copy of the node's
// record does not take it along, and a node that takes the slot of one that
// ended starts without.
void tst_records::node_copy_ends_with_the_node()
{
    node_data* source = view->new_node();
    std::unique_ptr<node_data> copy(view->copy_node(source));
    QCOMPARE(node_copy(source), copy.get());
    const node_data record(*source);
    QVERIFY(node_copy(&record) == nullptr);
    std::unique_ptr<node_data> again(view->copy_node(source));
    QCOMPARE(node_copy(source), again.get());
    delete source;
    std::unique_ptr<node_data> next(view->new_node());
    QVERIFY(node_copy(next.get()) == nullptr);
    set_node_copy(next.get(), copy.get());
    QCOMPARE(node_copy(next.get()), copy.get());
    set_node_copy(next.get(), nullptr);
    QVERIFY(node_copy(next.get()) == nullptr);
}

void tst_records::wire_list_same_as_qlist_data()
{
    // A script of steps on four wires 0..3: "+n" appends wire n, "-n" takes
    // out every occurrence of it, "@i" removes position i, "c" clears, "k"
    // goes on with a copy, "m" with a moved-to list, "=" with a list
    // assigned from the QList, "a" assigns a copy to an existing longer
    // list, "i" goes on with a list built from an initializer list, "z"
    // appends a null wire.
    QTest::addColumn<QString>("script");
    QTest::newRow("one and two wires") << "+0 +1 -0 +2";
    QTest::newRow("a third wire grows the list") << "+0 +1 +2 +3 +0";
    QTest::newRow("back below the room it grew to") << "+0 +1 +2 @0 @1 -2 +3";
    QTest::newRow("every occurrence removed") << "+1 +0 +1 +2 +1 -1 -3";
    QTest::newRow("removed at the ends and inside") << "+0 +1 +2 +3 @3 @0 @1 @0";
    QTest::newRow("cleared and grown again") << "+0 +1 +2 c +3 +3 +3 c +1";
    QTest::newRow("copies of a short and a long list") << "+0 k +1 k +2 +3 k -0 k";
    QTest::newRow("moves of a short and a long list") << "+0 m +1 m +2 m +3 m c m +1";
    QTest::newRow("assigned from a list") << "+0 = +1 +2 +3 = @0 =";
    QTest::newRow("copy over a longer list") << "+0 +1 +2 +3 a +2 a";
    QTest::newRow("built from an initializer list") << "+0 +1 +2 i +3 i";
    QTest::newRow("a null wire first") << "z +0 k @0 m +1 -0";
    QTest::newRow("null wires among others") << "+0 z +1 z -0 k c z m";
}

void tst_records::wire_list_same_as_qlist()
{
    QFETCH(QString, script);
    object_data wires[4] = {object_data(object_type::wire), object_data(object_type::wire),
                            object_data(object_type::wire), object_data(object_type::wire)};
    wire_list list;
    QList<object_data*> expected;
    for (const QString& step : script.split(' ')) {
        const char op = step.at(0).toLatin1();
        const int n = step.size() > 1 ? step.mid(1).toInt() : 0;
        if (op == '+') {
            list.append(&wires[n]);
            expected.append(&wires[n]);
        } else if (op == '-') {
            QCOMPARE(list.removeAll(&wires[n]), expected.removeAll(&wires[n]));
        } else if (op == '@') {
            list.removeAt(n);
            expected.removeAt(n);
        } else if (op == 'c') {
            list.clear();
            expected.clear();
        } else if (op == 'k') {
            const wire_list copy(list);
            list.clear();  // the copy keeps its own wires
            list = copy;
        } else if (op == 'm') {
            wire_list moved(std::move(list));
            list = std::move(moved);
        } else if (op == '=') {
            list = QList<object_data*>(expected);
        } else if (op == 'a') {
            wire_list longer{&wires[3], &wires[3], &wires[3], &wires[3], &wires[3]};
            longer = list;
            list = longer;
        } else if (op == 'i') {
            list = wire_list{&wires[1], &wires[0]};
            expected = {&wires[1], &wires[0]};
        } else if (op == 'z') {
            list.append(nullptr);
            expected.append(nullptr);
        }
        const QString where = QString("after %1").arg(step);
        QVERIFY2(list == expected, qPrintable(where));
        // Element by element: the toolkit's own comparison of two empty
        // lists hands a null pointer to memcmp.
        const QList<object_data*> converted = list;
        QCOMPARE(converted.size(), expected.size());
        QVERIFY2(std::equal(converted.cbegin(), converted.cend(), expected.cbegin()),
                 qPrintable(where));
        QCOMPARE(list.size(), expected.size());
        QCOMPARE(list.isEmpty(), expected.isEmpty());
        QCOMPARE(std::distance(list.cbegin(), list.cend()), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(list.at(i), expected.at(i));
        if (!expected.isEmpty()) {
            QCOMPARE(list.first(), expected.first());
            QCOMPARE(list.last(), expected.last());
        }
        for (object_data& w : wires) {
            QCOMPARE(list.indexOf(&w), expected.indexOf(&w));
            QCOMPARE(list.lastIndexOf(&w), expected.lastIndexOf(&w));
            QCOMPARE(list.contains(&w), expected.contains(&w));
            QCOMPARE(list.count(&w), expected.count(&w));
        }
    }
}

namespace {

// Fills every field a record's first and last bytes hold, from the tag.
void fill(object_data* o, int tag)
{
    o->owner = reinterpret_cast<component_data*>(quintptr(tag) * 16);
    o->text = QString::number(tag);
    o->points = {QPoint(tag, -tag)};
    o->drill = tag;
    o->textposition = char(tag);
    o->textmirror = tag % 2 != 0;
}

bool holds(const object_data* o, int tag)
{
    return o->owner == reinterpret_cast<component_data*>(quintptr(tag) * 16)
           && o->text == QString::number(tag) && o->points == QVector<QPoint>{QPoint(tag, -tag)}
           && o->drill == tag && o->textposition == char(tag) && o->textmirror == (tag % 2 != 0)
           && o->type == object_type::via;
}

void fill(node_data* n, int tag)
{
    n->point = QPoint(tag, -tag);
    n->net = tag;
    n->listed = quint8(tag);
}

bool holds(const node_data* n, int tag)
{
    return n->point == QPoint(tag, -tag) && n->net == tag && n->listed == quint8(tag)
           && n->wires.isEmpty() && !n->terminal;
}

template <class Record, class Make>
void check_records_keep_apart(int count, Make make)
{
    std::vector<std::pair<Record*, int>> live;
    for (int i = 0; i < count; ++i) {
        live.push_back({make(), i});
        fill(live.back().first, i);
    }
    // Every third goes, as many come again: they may take the slots freed.
    std::vector<std::pair<Record*, int>> kept;
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (i % 3 == 0)
            delete live[i].first;
        else
            kept.push_back(live[i]);
    }
    for (int i = 0; i < count / 3 + 1; ++i) {
        kept.push_back({make(), count + i});
        fill(kept.back().first, count + i);
    }
    std::vector<const char*> starts;
    for (const auto& [record, tag] : kept) {
        QVERIFY2(holds(record, tag), qPrintable(QString::number(tag)));
        starts.push_back(reinterpret_cast<const char*>(record));
    }
    std::sort(starts.begin(), starts.end());
    for (std::size_t i = 1; i < starts.size(); ++i)
        QVERIFY(starts[i] - starts[i - 1] >= std::ptrdiff_t(sizeof(Record)));
    for (const auto& [record, tag] : kept)
        delete record;
}

}  // namespace

// Objects and nodes come from shared blocks: many at once, some deleted and
// made again, each keeps its own bytes.
void tst_records::records_keep_apart_data()
{
    QTest::addColumn<bool>("nodes");
    QTest::addColumn<int>("count");
    QTest::newRow("a few objects") << false << 10;
    QTest::newRow("objects over many blocks") << false << 3000;
    QTest::newRow("a few nodes") << true << 10;
    QTest::newRow("nodes over many blocks") << true << 3000;
}

void tst_records::records_keep_apart()
{
    QFETCH(bool, nodes);
    QFETCH(int, count);
    if (nodes)
        check_records_keep_apart<node_data>(count, [] { return new node_data; });
    else
        check_records_keep_apart<object_data>(count,
                                              [] { return new object_data(object_type::via); });
}

}  // namespace

TARNIX_TEST(tst_records)
#include "tst_records.moc"
