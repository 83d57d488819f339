// The selection commands of the main window: Select Track and Select
// Connected Tracks over bends, vias, junctions and pads; Select Net with real
// nets, no net and the conflict mark; Select All; Tab stepping through what
// the view shows; the enabling of the edit and transform actions for each
// kind of selection and document, Paste by where the clipboard was filled;
// the Move / Drag and Active / All layers modes with Space, and their guard
// while the select tool moves something.
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/clipboard_lists.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/records.h"

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QUndoStack>
#include <memory>
#include <vector>

using namespace window_test;

namespace {

// The project values pick a document of the project that open() builds, the two file values create
// a new document through the window instead. The data tables carry this type as a column, which is
// why it is declared as a metatype further down.
enum class doc { sheet, second_sheet, board, symbol_file, footprint_file };

// What runs on the canvas when a mode action comes.
enum running { idle, select_move, routing };

// Whether the view's lists agree with the records' flags, without doubles.
bool lists_match_flags(const myGraphicsView* view)
{
    // Members of a component are left out, since their selection goes with the component; a free
    // object must be in the list exactly when its flag is nonzero, so both a missing and a stale
    // entry fail.
    for (object_data* object : view->doc_scene->objects()) {
        if (object->owner == nullptr
            && view->selected_objects.contains(object) != (object->selected != 0))
            return false;
    }
    // Components have no owner to look at, so every one in the view is compared.
    for (component_data* component : view->components) {
        if (view->selected_components.contains(component) != (component->selected != 0))
            return false;
    }
    // The loops above can't see an entry listed twice, because contains() is true for it all the
    // same. Turning the list into a set drops doubles: a list of w1, w1 has size 2 but its set
    // size 1, which fails.
    return view->selected_objects.size()
               == QSet<object_data*>(view->selected_objects.begin(), view->selected_objects.end())
                      .size()
           && view->selected_components.size()
                  == QSet<component_data*>(view->selected_components.begin(),
                                           view->selected_components.end())
                         .size();
}

// The names of the selected records, in the given naming order, space
// separated (members of components do not count as objects).
QString selected_names(const QList<QPair<QString, object_data*>>& objects,
                       const QList<QPair<QString, component_data*>>& components = {})
{
    // The result follows the order of the lists passed in, components first, and not the order of
    // selection. A test can therefore compare it with a fixed string, whatever order the command
    // worked in.
    QStringList names;
    for (const auto& entry : components) {
        if (entry.second->selected)
            names << entry.first;
    }
    for (const auto& entry : objects) {
        if (entry.second->selected)
            names << entry.first;
    }
    return names.join(' ');
}

bool same_icon(const QIcon& a, const QString& path)
{
    // QIcon has no comparison of its own, so both icons are drawn at 16 by 16 and their pixels
    // compared. The null check matters because an unset icon and a path that loads nothing would
    // both give an empty image and so count as equal.
    const QIcon b(path);
    return !a.isNull() && a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
}

}  // namespace

// Q_DECLARE_METATYPE has to stand at global scope, so the unnamed namespace is closed before it
// and opened again after it. addColumn<doc> and QFETCH need the declaration.
Q_DECLARE_METATYPE(doc)

namespace {

// Each test builds its drawing with the helpers below, sets the starting selection by hand, calls
// a slot of the window and compares the flags, the view's lists or the actions. QtTest runs init()
// and cleanup() around each data row, so every row starts with a new window and an empty
// clipboard.
class tst_edit_selection : public QObject, protected window_fixture {
    Q_OBJECT

    std::vector<std::unique_ptr<node_data>> owned_nodes;
    // Records that go only on the clipboard, never into a document. The clipboard lists hold bare
    // pointers to them, so they must live until those lists have been emptied in cleanup().
    std::vector<std::unique_ptr<object_data>> loose_objects;
    std::vector<std::unique_ptr<component_data>> loose_components;
    // The clipboard's origin outlives the window, so init() keeps it here and cleanup() puts it
    // back, and a test can overwrite it freely.
    doc_kind saved_clipboard_kind = doc_kinds::none;
    quint8 saved_clipboard_file_type = 0;

    // Opens the document: a project of two sheets, a board and a text
    // document, or a new symbol or footprint file.
    void open(doc kind)
    {
        // The file documents are complete after one call and return here; only the project kinds
        // go on to open_project().
        switch (kind) {
        case doc::symbol_file: window->file_new_ssf(); return;
        case doc::footprint_file: window->file_new_pff(); return;
        default: break;
        }
        // The number is the index of the document to show: 0 and 1 are the sheets, 2 the board.
        // Index 3 is the text document, which the text tests reach with change_document(3) after
        // opening the board.
        open_project("SSBT", kind == doc::board ? 2 : kind == doc::second_sheet ? 1 : 0);
        current_view->setUpdatesEnabled(true);
    }

    // Adds a bare node to the current view, so a document must be open. The test stays the owner
    // and the view gets only the pointer; cleanup() therefore stops the window before it frees the
    // nodes.
    node_data* node(int x, int y)
    {
        auto* n = new node_data;
        n->point = QPoint(x, y);
        owned_nodes.emplace_back(n);
        current_view->append_node(n);
        return n;
    }

    // Net 0 means no net and -1 the conflict mark. Only the track's own net is set here; a test
    // that needs the net on the end nodes too sets it there itself, as select_net() does.
    object_data* wire(node_data* a, node_data* b, int net = 0, int layer = -1)
    {
        // A negative layer asks for the default: 2 on a schematic, 7 on a board. Tests pass 8 to
        // put a track on the other copper layer.
        object_data* w = add_wire(a, b, layer >= 0 ? layer : current_view->is_schematic ? 2 : 7);
        w->net = net;
        return w;
    }

    // A round pad or a via on the node, spanning both copper layers.
    object_data* terminal(int type, node_data* n, int net = 0)
    {
        // The type decides between pad and via; everything else is the same for both. Spanning
        // layers 7 and 8 lets tracks of either layer meet on the node, as w2 and w3 do at the via
        // in select_track().
        auto* t = new object_data(static_cast<quint8>(type));
        t->layerfrom = 7;
        t->layerto = 8;
        t->node1 = n;
        t->shape = pad_shape::round;
        t->width = t->height = 6000;
        t->drill = 3000;
        t->net = net;
        // Object and node point at each other: node1 leads to the node and terminal back to the
        // object. The node takes the same net, so that the tracks' ends and the pad agree.
        n->terminal = t;
        n->net = net;
        // Comes after the node, shape and size are filled in, because the geometry is worked out
        // from them, and before the object enters the scene.
        update_object_geometry(t);
        current_scene->insert_object_by_layer(t);
        return t;
    }

    // A rectangle on the layer, by default the sheet's Normal layer or the
    // board's top silk.
    object_data* rect(int x, int y, int layer = -1)
    {
        // The point is the top left corner and the size is fixed at 4000 by 2000. modes() relies
        // on this when it grabs a rectangle placed at 0,0 by its middle, 2000,1000.
        return add_rectangle(QRect(x, y, 4000, 2000), layer >= 0 ? layer : drawing_layer());
    }

    // A component of one rectangle at the point.
    component_data* component(int x, int y, const QString& name)
    {
        return add_part(name, QRect(x, y, 4000, 2000), drawing_layer());
    }

    // Reads the current view, so it has an answer only once open() has run: 0 on a schematic, 5 on
    // a board.
    static int drawing_layer() { return current_view->is_schematic ? 0 : 5; }

    bool enabled(const QString& name)
    {
        // The word "transform" stands for a menu and not an action, so it is answered apart. Both
        // the menu and its entry in the parent menu must be on to count as enabled. Any other name
        // has to be a key of the table, as an unknown one yields a null action.
        const QHash<QString, QAction*> actions = table_actions();
        if (name == "transform")
            return window->transform_menu->isEnabled()
                   && window->transform_menu->menuAction()->isEnabled();
        return actions.value(name)->isEnabled();
    }

    // Maps the words used in the expected strings to the window's actions. preset_actions() and
    // enabling() both walk this table, so an action added here is preset and checked in every row
    // without further changes. It is built anew on each call, because each row has its own window.
    QHash<QString, QAction*> table_actions()
    {
        win_main* w = window.get();
        return {{"select_all", w->select_all_action},
                {"properties", w->properties_action},
                {"cut", w->cut_action},
                {"copy", w->copy_action},
                {"delete", w->delete_action},
                {"duplicate", w->duplicate_action},
                {"paste", w->paste_action},
                {"change_side", w->change_side_action},
                {"select_track", w->select_track_action},
                {"select_connected", w->select_connected_action},
                {"select_net", w->select_net_action},
                {"wire_width", w->wire_width_action},
                {"mirror_h", w->mirror_horizontal_action},
                {"mirror_v", w->mirror_vertical_action},
                {"rotate_r", w->rotate_right_action},
                {"rotate_l", w->rotate_left_action},
                {"move_to", w->move_to_action}};
    }

    // Every action of the table set to the opposite of what the row
    // expects, so that a row passes only when change_selection sets each.
    void preset_actions(const QSet<QString>& expected)
    {
        // For a row that expects just "select_all", Select All starts disabled and all the other
        // actions start enabled, so an action that change_selection() forgets shows up as wrong.
        const QHash<QString, QAction*> actions = table_actions();
        for (auto it = actions.begin(); it != actions.end(); ++it)
            it.value()->setEnabled(!expected.contains(it.key()));
        // The transform menu isn't in the table and needs its own line.
        window->transform_menu->setEnabled(!expected.contains("transform"));
    }

private slots:
    void initTestCase() { set_program_directories(TARNIX_SOURCE_DIR); }

    void init()
    {
        // Saved before the clipboard is emptied and before anything in the test can change it.
        saved_clipboard_kind = clipboard_document_kind;
        saved_clipboard_file_type = clipboard_file_type;
        clipboard_empty();
        start_window();
        QVERIFY(show_window());
    }

    void cleanup()
    {
        // The order matters. The window goes first, as its view still points at the nodes; then
        // the clipboard lists are emptied, as they may point at the loose records and nodes; only
        // then are those records freed.
        stop_window();
        clipboard_empty();
        clipboard_document_kind = saved_clipboard_kind;
        clipboard_file_type = saved_clipboard_file_type;
        owned_nodes.clear();
        loose_objects.clear();
        loose_components.clear();
        // Both modes are kept outside the window and would carry over into the next row. modes()
        // changes them, so they are set back to Drag and All layers here.
        drag_mode = true;
        edit_node_all_layers = true;
    }

    // ---- Select Track and Select Connected Tracks -------------------------

    // The board, left to right:
    //
    //   z --w0-- [P1] --w1-- b --w2-- (V) --w3-- t --w4-- e --w6-- [P2] --w8-- y
    //                        bend     via        |
    //                                            w5
    //                                            |
    //                                            f
    //
    // P1 and P2 are pads, V a via, t a T junction of three tracks.  With
    // via_branch, a fourth track w7 leaves the via, so that it joins three.
    void select_track_data()
    {
        // A row names the track selected at first, which of the two commands runs, whether w7
        // exists, and the tracks that must be selected afterwards, in the order of the wires list.
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("via_branch");
        QTest::addColumn<QString>("expected");

        // From w1 the walk ends at once at pad P1. The other way it passes b, which joins two
        // tracks, and V, which joins only w2 and w3, and stops at t, where three tracks meet.
        QTest::newRow("track: through bend and via, stops at T and pad")
            << "w1" << false << false << "w1 w2 w3";
        QTest::newRow("track: from the via's far side") << "w3" << false << false << "w1 w2 w3";
        // To the left t joins three tracks and stops the walk; to the right e is a plain joint, so
        // w6 is taken, and P2 ends it.
        QTest::newRow("track: from the far branch, stops at T and pad")
            << "w4" << false << false << "w4 w6";
        QTest::newRow("track: a lone branch of the T") << "w5" << false << false << "w5";
        // With w7 the via joins w2, w3 and w7, so it acts as a junction and w3 is no longer
        // reached. Without w7 the same start gives w1 w2 w3.
        QTest::newRow("track: stops at a via joining three") << "w1" << false << true << "w1 w2";
        QTest::newRow("track: beyond a pad") << "w8" << false << false << "w8";
        // This command goes on through junctions into every branch, so only the pads bound it: w0
        // beyond P1 and w8 beyond P2 stay out.
        QTest::newRow("connected: both branches of the T, stops at pads")
            << "w1" << true << false << "w1 w2 w3 w4 w5 w6";
        QTest::newRow("connected: from a branch") << "w5" << true << false << "w1 w2 w3 w4 w5 w6";
        QTest::newRow("connected: through a via joining three")
            << "w2" << true << true << "w1 w2 w3 w4 w5 w6 w7";
        // The same pad seen from outside: w0 ends at P1 and at the open node z, so nothing is
        // added.
        QTest::newRow("connected: beyond a pad") << "w0" << true << false << "w0";
    }
    void select_track()
    {
        QFETCH(QString, start);
        QFETCH(bool, connected);
        QFETCH(bool, via_branch);
        QFETCH(QString, expected);

        open(doc::board);
        node_data* z = node(-20000, 0);
        node_data* p1 = node(0, 0);
        node_data* b = node(10000, 0);
        node_data* v = node(20000, 10000);
        node_data* t = node(30000, 10000);
        node_data* e = node(40000, 10000);
        node_data* f = node(30000, 20000);
        node_data* p2 = node(50000, 10000);
        node_data* y = node(60000, 10000);
        object_data* pad1 = terminal(object_type::pad, p1);
        object_data* via = terminal(object_type::via, v);
        object_data* pad2 = terminal(object_type::pad, p2);
        // w3 to w6 lie on layer 8 and the others on 7, so only the via links the two halves. w5 is
        // given from f to t, with its junction end second where w4 has it first, so the walk has
        // to match either end of a track.
        QList<QPair<QString, object_data*>> wires{
            {"w0", wire(z, p1)},      {"w1", wire(p1, b)},      {"w2", wire(b, v)},
            {"w3", wire(v, t, 0, 8)}, {"w4", wire(t, e, 0, 8)}, {"w5", wire(f, t, 0, 8)},
            {"w6", wire(e, p2, 0, 8)}};
        // Appended before w8 so that the list stays in naming order, which the expected strings
        // follow.
        if (via_branch)
            wires << QPair<QString, object_data*>("w7", wire(v, node(20000, 30000)));
        wires << QPair<QString, object_data*>("w8", wire(p2, y));
        object_data* first = nullptr;
        for (const auto& entry : wires) {
            if (entry.first == start)
                first = entry.second;
        }
        // Catches a start name in the data table that matches no track.
        QVERIFY(first != nullptr);
        // The refresh brings the view's kept selection box up to date for the one track. The test
        // then starts from a clean state, and the box compared at the end can be right only if the
        // command made the view work it out again.
        set_object_selected(first, true);
        current_view->refresh_selection();
        QVERIFY(!current_view->selection_dirty());

        if (connected)
            window->edit_select_c();
        else
            window->edit_select_t();

        QCOMPARE(selected_names(wires), expected);
        // Pads and vias guide or stop the walk but are never selected themselves, even where it
        // passes through them.
        QVERIFY(!pad1->selected && !via->selected && !pad2->selected);
        // The track the user picked stays at the head of the list; those found by the walk come
        // after it.
        QCOMPARE(current_view->selected_objects.first(), first);
        QVERIFY(lists_match_flags(current_view));
        // The box the view keeps is the one a walk of the selection finds.
        const QRect kept = current_view->refresh_selection();
        QCOMPARE(kept, current_view->selection_rect(true));
        // Changing the selection is not an edit and must leave nothing to undo.
        QCOMPARE(current_view->undo_stack.count(), 0);
    }

    // ---- Select Net ---------------------------------------------------------

    // Pads A (net 1), B (net 2), C (net 3), D (net 1).  Tracks n1a-n1c carry
    // net 1 (n1c on the bottom layer), n2a and n2b net 2; x12 runs from A to B
    // and x23 from B to C, both marked -1 although their first ends lie on
    // nets 1 and 2; f0 and g0 carry no net.
    void select_net_data()
    {
        // R is the rectangle selected beforehand, so it appears in every expected string.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("expected");

        // n1c is on the other copper layer and is still taken. x12 touches pad A of net 1 but
        // carries -1, so it stays out: the track's own net decides, not what it touches.
        QTest::newRow("net 1, all layers") << "n1b"
                                           << "n1a n1b n1c R";
        QTest::newRow("net 2") << "n2a"
                               << "n2a n2b R";
        // x23 carries -1 as well and is not selected, so the conflict mark must not be treated
        // like a net number that two tracks share.
        QTest::newRow("conflict mark selects nothing more") << "x12"
                                                            << "x12 R";
        QTest::newRow("another conflict") << "x23"
                                          << "x23 R";
        // g0 also has net 0 and even shares node f2 with f0, yet it must stay unselected.
        QTest::newRow("no net selects nothing more") << "f0"
                                                     << "f0 R";
    }
    void select_net()
    {
        QFETCH(QString, start);
        QFETCH(QString, expected);

        open(doc::board);
        node_data* a = node(0, 0);
        node_data* b = node(100000, 0);
        node_data* c = node(200000, 0);
        node_data* d = node(0, 50000);
        object_data* pad_a = terminal(object_type::pad, a, 1);
        terminal(object_type::pad, b, 2);
        terminal(object_type::pad, c, 3);
        terminal(object_type::pad, d, 1);
        // Makes a joint without a pad. terminal() sets the net on the nodes of pads; for the
        // others it has to be given here.
        auto free_node = [&](int x, int y, int net) {
            node_data* n = node(x, y);
            n->net = net;
            return n;
        };
        node_data* m1 = free_node(0, 20000, 1);
        node_data* m2 = free_node(100000, 20000, 2);
        node_data* f1 = free_node(300000, 0, 0);
        node_data* f2 = free_node(300000, 20000, 0);
        node_data* f3 = free_node(300000, 40000, 0);
        // The start name is looked up in this list, and R is taken by its index, 9, so a new entry
        // before R would shift it. The pad is listed last to show that Select Net leaves it
        // unselected although it has net 1: no expected string contains "pad".
        QList<QPair<QString, object_data*>> objects{{"n1a", wire(a, m1, 1)},
                                                    {"n1b", wire(m1, d, 1)},
                                                    {"n1c", wire(d, a, 1, 8)},
                                                    {"n2a", wire(b, m2, 2)},
                                                    {"n2b", wire(m2, b, 2, 8)},
                                                    {"x12", wire(a, b, -1)},
                                                    {"x23", wire(b, c, -1)},
                                                    {"f0", wire(f1, f2, 0)},
                                                    {"g0", wire(f2, f3, 0)},
                                                    {"R", rect(0, 100000)},
                                                    {"pad", pad_a}};
        object_data* first = nullptr;
        for (const auto& entry : objects) {
            if (entry.first == start)
                first = entry.second;
        }
        QVERIFY(first != nullptr);
        set_object_selected(first, true);
        // Other selected items stay selected.
        set_object_selected(objects.at(9).second, true);

        // No refresh comes before this call, so the command has to work from a selection that was
        // only just marked.
        window->edit_select_n();

        QCOMPARE(selected_names(objects), expected);
        QVERIFY(lists_match_flags(current_view));
        QCOMPARE(current_view->undo_stack.count(), 0);
    }

    // ---- Select All ---------------------------------------------------------

    void select_all()
    {
        open(doc::sheet);
        component_data* c1 = component(0, 0, "R1");
        object_data* r = rect(20000, 0);
        object_data* w = wire(node(0, 30000), node(10000, 30000));
        // One object is selected already, so the command must not enter it in the list a second
        // time.
        set_object_selected(r, true);

        // Run twice on purpose: the second call finds everything selected and must add nothing,
        // which the sizes 1 and 2 below would reveal.
        window->edit_select_all();
        window->edit_select_all();

        QVERIFY(c1->selected && r->selected && w->selected);
        QCOMPARE(current_view->selected_components.size(), 1);
        // These are the rectangle and the wire. The rectangle inside component R1 does not count,
        // because members are represented by their component.
        QCOMPARE(current_view->selected_objects.size(), 2);
        QVERIFY(lists_match_flags(current_view));
        // With everything selected every node of the view is due to move, here the two ends of the
        // wire.
        QCOMPARE(current_view->moving_nodes.size(), current_view->nodes().size());
        QCOMPARE(current_view->undo_stack.count(), 0);
    }

    // ---- Tab ----------------------------------------------------------------

    // Components A and B and free rectangles r1 and r4 lie in view; r2 lies
    // in view on a hidden layer, C and r3 out of it.
    void tab_data()
    {
        // The first column lists what is selected before Tab, in the order of selecting; the
        // second gives the single item selected after it.
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("expected");

        QTest::newRow("nothing selected") << ""
                                          << "A";
        // C stands between A and B in the view's list but lies out of view, so it is stepped over.
        QTest::newRow("component to component") << "A"
                                                << "B";
        QTest::newRow("last component to first object") << "B"
                                                        << "r1";
        QTest::newRow("object to object") << "r1"
                                          << "r4";
        QTest::newRow("last object wraps") << "r4"
                                           << "A";
        // An item that isn't among those shown gives no place to step from, so Tab starts again at
        // the first component. The next two rows check the same for objects.
        QTest::newRow("out of view: first") << "C"
                                            << "A";
        QTest::newRow("object out of view: first") << "r3"
                                                   << "A";
        QTest::newRow("hidden layer: first") << "r2"
                                             << "A";
        // A component and an object are selected. The step is taken from B, the last component in
        // view, and leads to r1; taken from r4 it would have wrapped to A.
        QTest::newRow("last component counts first") << "r4 B"
                                                     << "r1";
        // r4 is selected first and r1 last. The step is taken from r1 and leads to r4, while a
        // step from r4 would have wrapped to A.
        QTest::newRow("last of the objects") << "r4 r1"
                                             << "r4";
    }
    void tab()
    {
        QFETCH(QString, selected);
        QFETCH(QString, expected);

        open(doc::board);
        // The corners of the view are turned into scene coordinates and all items are placed
        // relative to them, so the test doesn't depend on window size or zoom.
        const QRectF shown(current_view->mapToScene(0, 0),
                           current_view->mapToScene(current_view->width(), current_view->height()));
        const QPoint centre = shown.center().toPoint();
        // With a shown width of 200000 this is 1800000, far beyond the edge. It serves for both
        // directions: C is moved right by it and r3 down.
        const int far = int(shown.width()) * 4 + 1000000;
        // A quarter of the shown area away from its centre is still in view.
        const int dx = int(shown.width()) / 4;
        const int dy = int(shown.height()) / 4;
        // Hides layer 12, which only r2 uses. r2 lies inside the shown area, so nothing but its
        // layer can exclude it.
        current_view->layer_flags[12].shown = 0;
        // Placed so that list order differs from position order.
        component_data* a = component(centre.x() + dx, centre.y(), "A");
        component_data* c = component(centre.x() + far, centre.y(), "C");
        component_data* b = component(centre.x() - dx, centre.y(), "B");
        object_data* r3 = rect(centre.x(), centre.y() + far);
        object_data* r1 = rect(centre.x(), centre.y() + dy);
        object_data* r2 = rect(centre.x(), centre.y() - dy, 12);
        object_data* r4 = rect(centre.x() - dx, centre.y() - dy);
        const QList<QPair<QString, object_data*>> objects{
            {"r1", r1}, {"r2", r2}, {"r3", r3}, {"r4", r4}};
        const QList<QPair<QString, component_data*>> components{{"A", a}, {"B", b}, {"C", c}};
        // The outer loop runs over the names, not the records, so the items are selected in the
        // order the row gives. The rows with two names depend on that.
        for (const QString& name : selected.split(' ', Qt::SkipEmptyParts)) {
            for (const auto& entry : objects) {
                if (entry.first == name)
                    set_object_selected(entry.second, true);
            }
            for (const auto& entry : components) {
                if (entry.first == name)
                    set_component_selected(entry.second, true);
            }
        }

        window->mainwindow_select_tab();

        QCOMPARE(selected_names(objects, components), expected);
        QVERIFY(lists_match_flags(current_view));
        // The command updates flags and lists at once but leaves the selection marked as changed,
        // so that the canvas refreshes the box and the actions later.
        QVERIFY(current_view->selection_dirty());
    }

    // Pressing Tab over and over cycles: components, then free objects, then
    // the first again; with no component in view it starts on the objects;
    // with nothing in view it selects nothing.
    void tab_cycle()
    {
        open(doc::sheet);
        const QRectF shown(current_view->mapToScene(0, 0),
                           current_view->mapToScene(current_view->width(), current_view->height()));
        const QPoint centre = shown.center().toPoint();
        const int far = int(shown.width()) * 4 + 1000000;
        component_data* a = component(centre.x(), centre.y(), "A");
        // The wire lies on layer 2 and the rectangle below on layer 0, both within sight of the
        // centre.
        object_data* w =
            wire(node(centre.x(), centre.y() + 5000), node(centre.x() + 5000, centre.y() + 5000));
        object_data* r = rect(centre.x() - 8000, centre.y());
        const QList<QPair<QString, object_data*>> objects{{"w", w}, {"r", r}};
        const QList<QPair<QString, component_data*>> components{{"A", a}};
        QStringList seen;
        // Four presses for three items, so that the last one shows the wrap back to A.
        for (int i = 0; i < 4; ++i) {
            window->mainwindow_select_tab();
            seen << selected_names(objects, components);
        }
        // The scene lists higher layers first: the wire before the rectangle.
        QCOMPARE(seen.join(','), QString("A,w,r,A"));

        // Moves the component out of view. Its members' geometry is renewed first and the
        // component's own box after it, as the box depends on them.
        translate_component(a, far, 0);
        for (object_data* member : a->objects)
            update_object_geometry(member);
        update_component_rect(a);
        // Starts from no selection, so the result shows where Tab begins when no component is in
        // view: on the first object, w.
        current_view->clear_selection();
        window->mainwindow_select_tab();
        QCOMPARE(selected_names(objects, components), QString("w"));

        translate_object(r, far, 0);
        update_object_geometry(r);
        translate_object(w, far, 0);
        // The wire hangs on its two nodes, so both are moved too before its geometry is worked out
        // again.
        set_node_point(w->node1, w->node1->point + QPoint(far, 0));
        set_node_point(w->node2, w->node2->point + QPoint(far, 0));
        update_object_geometry(w);
        // w is still selected but now out of view, like everything else. The press must therefore
        // clear the old selection and not just fail to find a new one.
        window->mainwindow_select_tab();
        QCOMPARE(selected_names(objects, components), QString());
        QVERIFY(current_view->selected_objects.isEmpty());
        QVERIFY(current_view->selected_components.isEmpty());
    }

    // ---- action enabling ------------------------------------------------------

    void enabling_data()
    {
        // The selection is a list of kinds to create and select. An empty string means that
        // nothing is selected in a document with one object, while the word "empty" means a
        // document with no objects at all.
        QTest::addColumn<doc>("document");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("expected");

        // Groups of actions that go on and off together in these rows. They are joined with spaces
        // and split again in enabling(), where only membership counts, so their order is free.
        const QString edit = "cut copy delete duplicate";
        const QString rotate = "rotate_r rotate_l transform";
        const QString mirror = "mirror_h mirror_v";

        // Not even Select All is offered, as there is nothing to select.
        QTest::newRow("sheet, empty document") << doc::sheet << "empty"
                                               << "";
        QTest::newRow("sheet, nothing selected") << doc::sheet << ""
                                                 << "select_all";
        QTest::newRow("board, nothing selected") << doc::board << ""
                                                 << "select_all";
        // Compare with the board's track below: a sheet offers the mirror actions but no Move To,
        // Properties, width, net or connected tracks for a wire.
        QTest::newRow("sheet, one wire")
            << doc::sheet << "wire"
            << "select_all " + edit + " select_track " + mirror + " " + rotate;
        QTest::newRow("board, one track")
            << doc::board << "wire"
            << "select_all properties " + edit
                   + " select_track select_connected select_net wire_width move_to " + rotate;
        // Properties and the three track and net commands need exactly one track and go off with
        // the second. The width stays, since it can be set for several tracks at once.
        QTest::newRow("board, two tracks")
            << doc::board << "wire wire"
            << "select_all " + edit + " wire_width move_to " + rotate;
        QTest::newRow("sheet, two wires") << doc::sheet << "wire wire"
                                          << "select_all " + edit + " " + mirror + " " + rotate;
        // A rectangle among the selection also takes the width away, which needs tracks alone.
        QTest::newRow("board, track and rectangle") << doc::board << "wire rect"
                                                    << "select_all " + edit + " move_to " + rotate;
        QTest::newRow("board, rectangle") << doc::board << "rect"
                                          << "select_all properties " + edit + " move_to " + rotate;
        QTest::newRow("sheet, rectangle")
            << doc::sheet << "rect"
            << "select_all properties " + edit + " " + mirror + " " + rotate;
        QTest::newRow("board, one footprint")
            << doc::board << "comp"
            << "select_all properties " + edit + " change_side move_to " + rotate;
        // Change Side still works for several footprints, but Properties is for a single one. In
        // the next row a track joins the footprint and Change Side goes off as well.
        QTest::newRow("board, two footprints")
            << doc::board << "comp comp"
            << "select_all " + edit + " change_side move_to " + rotate;
        QTest::newRow("board, footprint and track") << doc::board << "comp wire"
                                                    << "select_all " + edit + " move_to " + rotate;
        QTest::newRow("sheet, one symbol")
            << doc::sheet << "comp"
            << "select_all properties " + edit + " " + mirror + " " + rotate;
        // The ident and value texts offer no Properties, unlike a rectangle in the same file.
        QTest::newRow("symbol file, ident") << doc::symbol_file << "ident"
                                            << "select_all " + edit + " " + mirror + " " + rotate;
        QTest::newRow("symbol file, value") << doc::symbol_file << "value"
                                            << "select_all " + edit + " " + mirror + " " + rotate;
        QTest::newRow("symbol file, rectangle")
            << doc::symbol_file << "rect"
            << "select_all properties " + edit + " " + mirror + " " + rotate;
        QTest::newRow("symbol file, one wire")
            << doc::symbol_file << "wire"
            << "select_all " + edit + " select_track " + mirror + " " + rotate;
        QTest::newRow("footprint file, ident") << doc::footprint_file << "ident"
                                               << "select_all " + edit + " move_to " + rotate;
        // A footprint file follows the rules of the board, just as a symbol file follows those of
        // a sheet.
        QTest::newRow("footprint file, track")
            << doc::footprint_file << "wire"
            << "select_all properties " + edit
                   + " select_track select_connected select_net wire_width move_to " + rotate;
        QTest::newRow("footprint file, nothing selected") << doc::footprint_file << ""
                                                          << "select_all";
    }
    void enabling()
    {
        QFETCH(doc, document);
        QFETCH(QString, selection);
        QFETCH(QString, expected);

        open(document);
        if (selection != "empty")
            rect(-50000, -50000);  // never selected: something to select all
        // Each item is moved on by 20000, more than the longest one's 10000, so they never touch.
        // Two wires run from 20000 to 30000 and from 40000 to 50000 and share no node.
        int x = 0;
        for (const QString& kind : selection.split(' ', Qt::SkipEmptyParts)) {
            x += 20000;
            if (kind == "wire") {
                set_object_selected(wire(node(x, 0), node(x + 10000, 0)), true);
            } else if (kind == "rect") {
                set_object_selected(rect(x, 0), true);
            } else if (kind == "comp") {
                // The position makes the names differ: the first two are U20000 and U40000.
                set_component_selected(component(x, 0, QString("U%1").arg(x)), true);
            } else if (kind == "ident" || kind == "value") {
                // These texts aren't created here: a new symbol or footprint file already contains
                // them, and they are found by their type.
                const int type = kind == "ident" ? object_type::ident : object_type::value;
                object_data* text = nullptr;
                for (object_data* object : current_scene->objects()) {
                    if (object->type == type)
                        text = object;
                }
                QVERIFY(text != nullptr);
                set_object_selected(text, true);
            }
        }
        // Makes sure that a new sheet really starts without objects, as the row would otherwise
        // test the same thing as "nothing selected".
        if (selection == "empty")
            QVERIFY(current_scene->objects().isEmpty());

        const QStringList expected_list = expected.split(' ', Qt::SkipEmptyParts);
        const QSet<QString> on(expected_list.begin(), expected_list.end());
        // Must come right before change_selection(), after the drawing is built, so that nothing
        // else sets the actions in between.
        preset_actions(on);
        window->change_selection();

        // Collects all the wrong actions, so one failure shows the whole picture: "+cut" means
        // that Cut should be on and is off, "-paste" that Paste is on and should be off. No row
        // expects Paste, because init() empties the clipboard.
        QStringList wrong;
        QStringList names = table_actions().keys();
        names << "transform";
        // The keys come from a hash and have no fixed order; sorting makes the message the same on
        // each run.
        names.sort();
        for (const QString& name : names) {
            if (enabled(name) != on.contains(name))
                wrong << (on.contains(name) ? "+" : "-") + name;
        }
        QCOMPARE(wrong.join(' '), QString());
    }

    // The canvas recomputes the enabling when it brings the selection up to
    // date; a command that marks the selection changed is seen at once.
    void enabling_follows_selection_refresh()
    {
        open(doc::board);
        object_data* w = wire(node(0, 0), node(10000, 0));
        set_object_selected(w, true);
        // Select Net is enabled by this refresh alone; the test never calls change_selection()
        // itself.
        current_view->refresh_selection();
        QVERIFY(window->select_net_action->isEnabled());
        // A second, unselected object, so that Select All turns the single track into a mixed
        // selection. Select Net then has to go off while Cut stays on.
        rect(0, 50000);
        window->edit_select_all();
        current_view->refresh_selection();
        QVERIFY(!window->select_net_action->isEnabled());
        QVERIFY(window->cut_action->isEnabled());
    }

    // In a text document Cut, Copy and Paste go to the editor: the selection
    // of the drawing document shown before (still current_view) does not
    // switch them off.
    void enabling_leaves_text_documents_alone()
    {
        open(doc::board);
        window->change_document(3);
        QCOMPARE(window->current_document_kind(), doc_kinds::text);
        // The view of the board is still the current one and has nothing selected, which by the
        // drawing rules would switch Cut and Copy off.
        QVERIFY(current_view != nullptr && current_view->selected_objects.isEmpty());
        // Switched on by hand, so that any interference from change_selection() would show.
        for (QAction* action : {window->cut_action, window->copy_action, window->paste_action})
            action->setEnabled(true);
        window->change_selection();
        QVERIFY(window->cut_action->isEnabled());
        QVERIFY(window->copy_action->isEnabled());
        QVERIFY(window->paste_action->isEnabled());
    }

    // Shown after a drawing with nothing selected, a text document still
    // offers the editor's Cut, Copy and Paste; back on the drawing they
    // follow its selection again.
    void text_document_offers_the_editor_clipboard()
    {
        open(doc::board);
        // With nothing selected the refresh switches Cut and Copy off, so that the change to the
        // text document has to switch them on again itself.
        current_view->refresh_selection();
        QVERIFY(!window->cut_action->isEnabled());
        QVERIFY(!window->copy_action->isEnabled());
        window->change_document(3);
        QCOMPARE(window->current_document_kind(), doc_kinds::text);
        QVERIFY(window->cut_action->isEnabled());
        QVERIFY(window->copy_action->isEnabled());
        QVERIFY(window->paste_action->isEnabled());
        window->change_document(2);
        QCOMPARE(window->current_document_kind(), doc_kinds::board);
        // The drawing's rules apply again once the canvas has refreshed its selection.
        current_view->refresh_selection();
        QVERIFY(!window->cut_action->isEnabled());
        QVERIFY(!window->copy_action->isEnabled());
    }

    // Paste by where the clipboard was filled and what it holds.
    void paste_enabling_data()
    {
        // The first two columns say where the clipboard was filled. The rows use file type 1 for a
        // project document, 2 for a symbol file and 3 for a footprint file.
        QTest::addColumn<int>("copied_kind");
        QTest::addColumn<int>("copied_file_type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<doc>("target");
        QTest::addColumn<bool>("expected");

        const int sheet = doc_kinds::schematic;
        const int board = doc_kinds::board;
        QTest::newRow("sheet to another sheet")
            << sheet << 1 << "objects" << doc::second_sheet << true;
        QTest::newRow("sheet to the same sheet") << sheet << 1 << "objects" << doc::sheet << true;
        // The kinds differ here, schematic against board, and that alone rules out Paste.
        QTest::newRow("sheet to the board") << sheet << 1 << "objects" << doc::board << false;
        QTest::newRow("board to the board") << board << 1 << "components" << doc::board << true;
        QTest::newRow("board to a sheet") << board << 1 << "objects" << doc::sheet << false;
        // The kind is schematic for the source and for symbol files alike, so only the file type
        // separates them. Kind and file type must both match.
        QTest::newRow("project sheet to a symbol file")
            << sheet << 1 << "objects" << doc::symbol_file << false;
        QTest::newRow("symbol file to a project sheet")
            << sheet << 2 << "objects" << doc::sheet << false;
        QTest::newRow("symbol file to a symbol file")
            << sheet << 2 << "objects" << doc::symbol_file << true;
        QTest::newRow("footprint file to a footprint file")
            << board << 3 << "objects" << doc::footprint_file << true;
        QTest::newRow("footprint file to the board")
            << board << 3 << "objects" << doc::board << false;
        // Nodes don't count as content without an object or a component, although source and
        // target match.
        QTest::newRow("nodes alone") << sheet << 1 << "nodes" << doc::sheet << false;
        QTest::newRow("empty clipboard") << sheet << 1 << "" << doc::sheet << false;
    }
    void paste_enabling()
    {
        QFETCH(int, copied_kind);
        QFETCH(int, copied_file_type);
        QFETCH(QString, content);
        QFETCH(doc, target);
        QFETCH(bool, expected);

        open(target);
        // The clipboard is filled by hand and not by Copy, so a row can claim any origin without
        // opening that document.
        clipboard_document_kind = static_cast<doc_kind>(copied_kind);
        clipboard_file_type = static_cast<quint8>(copied_file_type);
        if (content == "objects") {
            loose_objects.emplace_back(new object_data(object_type::rectangle));
            clipboard_objects << loose_objects.back().get();
        } else if (content == "components") {
            loose_components.emplace_back(new component_data);
            clipboard_components << loose_components.back().get();
        }
        // Any content comes with a node, so the "nodes" row is left with a node and nothing else,
        // and only the empty string gives a truly empty clipboard.
        if (!content.isEmpty()) {
            owned_nodes.emplace_back(new node_data);
            clipboard_nodes << owned_nodes.back().get();
        }
        // Preset to the opposite, so the row passes only if change_selection() really sets the
        // action.
        window->paste_action->setEnabled(!expected);

        window->change_selection();

        QCOMPARE(window->paste_action->isEnabled(), expected);
    }

    // ---- modes ----------------------------------------------------------------

    void modes_data()
    {
        // The slot is given by its name and called through invoke(). The other columns hold both
        // modes before and after it and what runs on the canvas meanwhile.
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<bool>("drag_before");
        QTest::addColumn<bool>("all_layers_before");
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("drag_after");
        QTest::addColumn<bool>("all_layers_after");

        const QByteArray space("mainwindow_select_spacebar");
        QTest::newRow("Space: drag to move") << space << true << true << int(idle) << false << true;
        QTest::newRow("Space: move to drag") << space << false << true << int(idle) << true << true;
        // While the select tool moves something Space is ignored, so Drag stays Drag. The next row
        // checks the same for Move, which tells ignoring apart from forcing one mode.
        QTest::newRow("Space while moving the selection")
            << space << true << true << int(select_move) << true << true;
        QTest::newRow("Space while moving, in Move mode")
            << space << false << true << int(select_move) << false << true;
        // The guard covers only the select tool: during routing Space still changes the mode.
        QTest::newRow("Space while routing")
            << space << true << true << int(routing) << false << true;
        QTest::newRow("Move Mode")
            << QByteArray("actions_mode_move") << true << true << int(idle) << false << true;
        // Unlike Space this command sets a mode and doesn't toggle, so a repeat changes nothing.
        QTest::newRow("Move Mode twice")
            << QByteArray("actions_mode_move") << false << true << int(idle) << false << true;
        QTest::newRow("Drag Mode")
            << QByteArray("actions_mode_drag") << false << false << int(idle) << true << false;
        QTest::newRow("Drag Mode while moving") << QByteArray("actions_mode_drag") << false << true
                                                << int(select_move) << false << true;
        // The layer commands leave Move and Drag alone, and the mode commands leave the layers
        // alone, so each row also states the other mode.
        QTest::newRow("Active layer") << QByteArray("actions_edit_node_active_layer") << true
                                      << true << int(idle) << true << false;
        QTest::newRow("All layers") << QByteArray("actions_edit_node_all_layers") << false << false
                                    << int(idle) << false << true;
        QTest::newRow("Active layer while moving")
            << QByteArray("actions_edit_node_active_layer") << true << true << int(select_move)
            << true << true;
        QTest::newRow("All layers while routing") << QByteArray("actions_edit_node_all_layers")
                                                  << true << false << int(routing) << true << true;
    }
    void modes()
    {
        QFETCH(QByteArray, slot);
        QFETCH(bool, drag_before);
        QFETCH(bool, all_layers_before);
        QFETCH(int, operation);
        QFETCH(bool, drag_after);
        QFETCH(bool, all_layers_after);

        open(doc::board);
        // Set through the window's own slots and not by writing the variables, so that check marks
        // and icons match the starting mode. In rows where the slot is ignored they are compared
        // without having been set again.
        if (drag_before)
            window->actions_mode_drag();
        else
            window->actions_mode_move();
        if (all_layers_before)
            window->actions_edit_node_all_layers();
        else
            window->actions_edit_node_active_layer();
        QCOMPARE(drag_mode, drag_before);
        QCOMPARE(edit_node_all_layers, all_layers_before);

        if (operation == select_move) {
            object_data* r = rect(0, 0);
            set_object_selected(r, true);
            // The selection is brought up to date before the grab, which then starts moving it:
            // the point 2000,1000 is the middle of the rectangle.
            current_view->refresh_selection();
            window->actions_select();
            grab_at(QPoint(2000, 1000));
            QVERIFY(window->operation_active);
            QCOMPARE(int(current_view->tool), int(tool_code::select));
        } else if (operation == routing) {
            // Two clicks start a track and leave it unfinished, so the routing is still active
            // when the slot is called.
            window->actions_connection();
            for (const QPoint& p : {QPoint(0, 0), QPoint(100000, 0)})
                click_at(p);
            QVERIFY(window->operation_active);
            QCOMPARE(int(current_view->tool), int(tool_code::wire));
        }

        QVERIFY(invoke(slot));

        QCOMPARE(drag_mode, drag_after);
        QCOMPARE(edit_node_all_layers, all_layers_after);
        // Each mode has a pair of actions, and both are checked, so that neither two marks nor
        // none can pass.
        QCOMPARE(window->drag_mode_action->isChecked(), drag_after);
        QCOMPARE(window->move_mode_action->isChecked(), !drag_after);
        QCOMPARE(window->all_layers_action->isChecked(), all_layers_after);
        QCOMPARE(window->active_layer_action->isChecked(), !all_layers_after);
        // The select tool's icon shows the mode, blue for Drag and red for Move; the node tool's
        // icon shows the layers in the same way.
        QVERIFY(
            same_icon(window->tool_action[tool_code::select]->icon(),
                      drag_after ? ":/Resources/cursor_blue.png" : ":/Resources/cursor_red.png"));
        QVERIFY(same_icon(window->tool_action[tool_code::node_edit]->icon(),
                          all_layers_after ? ":/Resources/chart_line.png"
                                           : ":/Resources/chart_line2.png"));
        // The operation in progress goes on.
        if (operation != idle)
            QVERIFY(window->operation_active);
    }
};

}  // namespace

// The include after this line brings in the generated meta-object code. It is needed because the
// class with Q_OBJECT is defined in this source file and not in a header, and it has to follow the
// class.
TARNIX_TEST(tst_edit_selection)
#include "tst_edit_selection.moc"
