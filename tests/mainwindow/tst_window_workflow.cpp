// The main window as a user goes through it: the modified marks through
// edits, undo, saving and the documents manager; saving, closing and opening
// a project again, and opens that fail; the anchor question of library files
// and what the save question (and closing the window) does after it; the New
// commands; the unplaced netlist action.
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_flags.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_add_document.h"
#include "mainwindow/win_doc_manager.h"
#include "mainwindow/win_main.h"
#include "model/commands/commands_basic.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "model/records.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QUndoCommand>
#include <algorithm>
#include <memory>

namespace {

// Layers used below: sheets draw on "Normal" (0); boards on the board
// outline (3), top silk (5) and the two copper layers (7, 8).
enum : quint8 { normal = 0, board_outline = 3, silk_top = 5, copper_top = 7, copper_bottom = 8 };

// Everything the file keeps of an object, as one comparable line.  Wires
// and terminals are given by the points of their nodes.
QString describe(const object_data* o)
{
    // Points and nodes are written as coordinates because an object read back from a file lives at
    // other addresses, so pointers could not be compared.
    QStringList points;
    for (const QPoint& p : o->points)
        points << QString("%1,%2").arg(p.x()).arg(p.y());
    // A missing node gives -1,-1, so an object with one end or none still has a full line. A node
    // that really lies at -1,-1 would read the same, so tests keep their nodes elsewhere.
    const QPoint n1 = o->node1 != nullptr ? o->node1->point : QPoint(-1, -1);
    const QPoint n2 = o->node2 != nullptr ? o->node2->point : QPoint(-1, -1);
    // The chained arg calls fill the lowest place marker left in the string. A text put in at %16
    // must therefore hold no marker such as %1 itself, or the calls after it would fill that one
    // and shift the rest.
    return QString("type %1 layers %2-%3 p1 %4,%5 nodes %6,%7/%8,%9 size %10x%11 drill %12 "
                   "pen %13 fill %14 shape %15 text '%16' h %17 b %18 i %19 pos %20 pts [%21]")
        .arg(o->type)
        .arg(o->layerfrom)
        .arg(o->layerto)
        .arg(o->point1.x())
        .arg(o->point1.y())
        .arg(n1.x())
        .arg(n1.y())
        .arg(n2.x())
        .arg(n2.y())
        .arg(o->width)
        .arg(o->height)
        .arg(o->drill)
        .arg(o->penwidth)
        .arg(o->fill)
        .arg(o->shape)
        .arg(o->text)
        .arg(o->text_height)
        .arg(o->bold)
        .arg(o->italic)
        .arg(o->textposition == 0 ? QChar('-') : QChar(o->textposition))
        .arg(points.join(' '));
}

QStringList describe_scene(const myGraphicsScene* scene)
{
    // The result is a list and not a set, so an object that was stored twice shows up as two equal
    // lines and makes the comparison fail.
    QStringList lines;
    for (const object_data* o : scene->objects())
        lines << describe(o);
    // Sorting makes the result independent of the order in which the scene keeps its objects. Two
    // scenes with the same objects in another order compare as equal, so a changed drawing order
    // is not noticed here.
    std::sort(lines.begin(), lines.end());
    return lines;
}

object_data* make(quint8 type, quint8 layer)
{
    // The caller holds the new object until it is handed on through add() or
    // insert_object_by_layer(). Both ends of the layer range get the same layer; an object that
    // spans layers, such as the via below, sets layerto itself afterwards.
    auto* o = new object_data(type);
    o->layerfrom = layer;
    o->layerto = layer;
    return o;
}

// Puts the object into current_view's document as the user's edit would:
// one undoable command.
object_data* add(object_data* o)
{
    // QUndoStack::push runs the command's redo at once and takes over the command. The target is
    // whatever current_view points to at this moment, so a test has to bring the right tab to the
    // front before it calls this.
    current_view->undo_stack.push(new add_object(o));
    return o;
}

object_data* add_box(quint8 type, quint8 layer, int x, int y, int w, int h, double pen)
{
    // Geometry and pen are set before add(), so the object is complete when the command first
    // runs.
    object_data* o = make(type, layer);
    o->point1 = QPoint(x, y);
    o->width = w;
    o->height = h;
    o->penwidth = pen;
    return add(o);
}

object_data* add_text(quint8 layer, int x, int y, const QString& text, int height, char position)
{
    object_data* o = make(object_type::text, layer);
    o->point1 = QPoint(x, y);
    o->text = text;
    // The height is stored in a signed byte, so the int passed in must not go above 127. The tests
    // use 12 and 20.
    o->text_height = static_cast<qint8>(height);
    o->textposition = position;
    return add(o);
}

// Qt Test runs init() before and cleanup() after every test function and every data row, so each
// row starts with a new window and default answers. The responders set in init() stand in for the
// user: they log what the window asks and return the answers held in the members, which a test
// sets before it issues a command.
class tst_window_workflow : public QObject, protected window_test::window_fixture {
    Q_OBJECT

    QList<prompt::file_request> file_requests;
    // Answers: the save question, the anchor question, a file chooser.
    int save_answer = 2;
    // Answers are button positions: 0 is "&Yes", 1 "&No" and 2 "&Cancel" in both questions, and -1
    // means that the box was closed without a button.
    int anchor_answer = 2;
    // An empty path plays a file chooser that was cancelled.
    QString chosen_path;
    QString dir;

    static bool is_anchor_question(const prompt::message& m)
    {
        // The question is recognised by how its text starts. If that wording changes, the question
        // is answered with save_answer instead and count_anchor_questions() drops to 0;
        // anchor_question() compares the full text.
        return m.text.startsWith("Anchor point");
    }

    int count_anchor_questions()
    {
        // The fixture's list of messages is counted as it stands, so a test clears it before the
        // command it wants to measure.
        return int(std::count_if(asked.begin(), asked.end(), is_anchor_question));
    }

    // Makes tab `index` current and gives its document one more step to
    // undo.
    void edit_tab(int index)
    {
        // The tab is switched first because the edit goes through current_view or
        // current_text_edit, which have to belong to this tab by then.
        tabs()->setCurrentIndex(index);
        // The kind of tab decides the edit: a drawing gets a rectangle as an undoable command, a
        // text document one typed character, which the text document's own undo can take back.
        QWidget* widget = tabs()->widget(index);
        if (qobject_cast<myGraphicsView*>(widget) != nullptr)
            add_box(object_type::rectangle, current_view->is_schematic ? normal : board_outline,
                    1000 * index, 0, 5000, 3000, 1000);
        else
            current_text_edit->insertPlainText("x");
    }

    // Plays the user of the dialogs the documents manager opens: the add
    // dialog is accepted with its proposal, the name question answered with
    // the name.
    static prompt::dialog_responder manager_user(const QString& name)
    {
        // The name is captured by value because the responder is called later, after this function
        // has returned and its argument may be gone.
        return [name](QDialog* dialog) {
            // The name question is a QInputDialog, and it must get its value before it is
            // accepted, since the manager reads the text after that.
            if (auto* question = qobject_cast<QInputDialog*>(dialog)) {
                question->setTextValue(name);
                question->accept();
                return question->result();
            }
            // accept() sets the result to Accepted, so reading it afterwards reports the same
            // outcome as a click on OK.
            dialog->accept();
            return dialog->result();
        };
    }

private slots:
    void initTestCase()
    {
        set_program_directories(TARNIX_SOURCE_DIR);
        // A version that is already set is left alone, so the fallback applies to a test program
        // that starts without one.
        if (program_version.isEmpty())
            program_version = "1.2.0";
    }

    void init()
    {
        // One object of this class serves all rows, so answers and requests left by the row before
        // are reset here.
        file_requests.clear();
        save_answer = 2;
        anchor_answer = 2;
        chosen_path.clear();
        start_window();
        // The lambda reads the answers through this when a question comes up, not when it is
        // installed. A test can therefore change an answer between two commands without setting
        // the responder again.
        prompt::set_responder([this](const prompt::message& m) {
            asked.append(m);
            if (is_anchor_question(m))
                return anchor_answer;
            // The question about an existing file gets the first button whatever save_answer
            // holds, so a test that answers the save question with "&Cancel" does not block an
            // overwrite by accident.
            if (m.text.contains("already exists"))
                return 0;
            // Every other message ends here, error boxes included; for those the answer has no
            // meaning and the entry in the log is what a test looks at.
            return save_answer;
        });
        // Each request is logged before it is answered, so a test can check how often the chooser
        // came up, and for which purpose, even when it was cancelled.
        prompt::set_file_responder([this](const prompt::file_request& r) {
            file_requests.append(r);
            return chosen_path;
        });
        // The counter is static and goes up with every row, giving workflow_1, workflow_2 and so
        // on. No row finds files of an earlier one, which matters because many tests take the
        // existence of a file as proof of a save.
        static int run = 0;
        dir = tarnix_test::scratch_dir() + QString("/workflow_%1").arg(++run);
        QVERIFY(QDir().mkpath(dir));
    }

    // Qt Test calls this even when a failed check has left the test function early, so the window
    // is taken down before the next row starts.
    void cleanup() { stop_window(); }

    // ---- modified marks ----------------------------------------------------

    // Each step is followed by the tab texts and the window's mark ("+"
    // modified, "-" not).  Steps: "edit n", "undo n" (the Undo command on
    // tab n), "show n" (make tab n current), "save" (Save As the first time,
    // then Save), "add" (the documents manager adds the proposed sheet),
    // "rename n name", "remove n".
    void modified_marks_data()
    {
        // The two lists run in parallel: expected[i] is the state after steps[i]. A "*" belongs to
        // one tab, the sign at the end to the whole window.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("edit, undo to clean")
            << QStringList{"edit 0", "undo 0"}
            << QStringList{"Schematic 1*|Board 1|Info 1 +", "Schematic 1|Board 1|Info 1 -"};
        QTest::newRow("edit on the board, undo")
            << QStringList{"edit 1", "undo 1"}
            << QStringList{"Schematic 1|Board 1*|Info 1 +", "Schematic 1|Board 1|Info 1 -"};
        QTest::newRow("edit the text document, undo")
            << QStringList{"edit 2", "undo 2"}
            << QStringList{"Schematic 1|Board 1|Info 1* +", "Schematic 1|Board 1|Info 1 -"};
        // One of the two steps is still on the stack after the undo, so the sheet is not back at
        // its saved state and both marks have to stay.
        QTest::newRow("two steps, one undone")
            << QStringList{"edit 0", "edit 0", "undo 0"}
            << QStringList{"Schematic 1*|Board 1|Info 1 +", "Schematic 1*|Board 1|Info 1 +",
                           "Schematic 1*|Board 1|Info 1 +"};
        QTest::newRow("edit, save")
            << QStringList{"edit 0", "save"}
            << QStringList{"Schematic 1*|Board 1|Info 1 +", "Schematic 1|Board 1|Info 1 -"};
        QTest::newRow("mark stays when another tab is shown")
            << QStringList{"edit 0", "show 2", "show 1"}
            << QStringList{"Schematic 1*|Board 1|Info 1 +", "Schematic 1*|Board 1|Info 1 +",
                           "Schematic 1*|Board 1|Info 1 +"};
        // Each document has its own undo history. The window's mark goes out with the last
        // modified document, not with the first undo.
        QTest::newRow("two documents, undo one")
            << QStringList{"edit 0", "edit 1", "undo 1", "undo 0"}
            << QStringList{"Schematic 1*|Board 1|Info 1 +", "Schematic 1*|Board 1*|Info 1 +",
                           "Schematic 1*|Board 1|Info 1 +", "Schematic 1|Board 1|Info 1 -"};
        QTest::newRow("a drawing and the text, undo the drawing")
            << QStringList{"edit 2", "edit 0", "undo 0"}
            << QStringList{"Schematic 1|Board 1|Info 1* +", "Schematic 1*|Board 1|Info 1* +",
                           "Schematic 1|Board 1|Info 1* +"};
        QTest::newRow("save clears every document")
            << QStringList{"edit 0", "edit 1", "edit 2", "save"}
            << QStringList{"Schematic 1*|Board 1|Info 1 +", "Schematic 1*|Board 1*|Info 1 +",
                           "Schematic 1*|Board 1*|Info 1* +", "Schematic 1|Board 1|Info 1 -"};
        // The save empties the undo history, so "undo 0" finds nothing to take back and leaves the
        // sheet clean. Had the step survived, the undo would move the sheet away from its saved
        // state and mark it again.
        QTest::newRow("nothing to undo after a save")
            << QStringList{"edit 0", "save", "undo 0", "edit 1", "undo 1"}
            << QStringList{"Schematic 1*|Board 1|Info 1 +", "Schematic 1|Board 1|Info 1 -",
                           "Schematic 1|Board 1|Info 1 -", "Schematic 1|Board 1*|Info 1 +",
                           "Schematic 1|Board 1|Info 1 -"};
        // Adding a document marks the window but no tab, since the change belongs to the project
        // and not to the contents of one document. No undo can take it back; a save clears it.
        QTest::newRow("manager adds a sheet")
            << QStringList{"add", "save"}
            << QStringList{"Schematic 1|Board 1|Info 1|Schematic 2 +",
                           "Schematic 1|Board 1|Info 1|Schematic 2 -"};
        // After the save an ordinary edit and its undo must end at "-". If the manager's change
        // were still remembered, the window would stay at "+" here.
        QTest::newRow("a save forgets the manager's change")
            << QStringList{"add", "save", "edit 0", "undo 0"}
            << QStringList{"Schematic 1|Board 1|Info 1|Schematic 2 +",
                           "Schematic 1|Board 1|Info 1|Schematic 2 -",
                           "Schematic 1*|Board 1|Info 1|Schematic 2 +",
                           "Schematic 1|Board 1|Info 1|Schematic 2 -"};
        QTest::newRow("manager renames the board")
            << QStringList{"rename 1 Main board", "save"}
            << QStringList{"Schematic 1|Main board|Info 1 +", "Schematic 1|Main board|Info 1 -"};
        QTest::newRow("manager removes the text document")
            << QStringList{"remove 2", "save"}
            << QStringList{"Schematic 1|Board 1 +", "Schematic 1|Board 1 -"};
        // The star follows the renamed tab, as "Power*". The undo then clears the star, but the
        // rename still counts as a change, so the window keeps "+" until the save.
        QTest::newRow("rename an edited sheet, undo the edit")
            << QStringList{"edit 0", "rename 0 Power", "undo 0", "save"}
            << QStringList{"Schematic 1*|Board 1|Info 1 +", "Power*|Board 1|Info 1 +",
                           "Power|Board 1|Info 1 +", "Power|Board 1|Info 1 -"};
        QTest::newRow("undo after a rename keeps the window marked")
            << QStringList{"rename 2 Notes", "edit 0", "undo 0"}
            << QStringList{"Schematic 1|Board 1|Notes +", "Schematic 1*|Board 1|Notes +",
                           "Schematic 1|Board 1|Notes +"};
    }

    // Plays the steps of a row on a new project and compares the marks after each one, so that a
    // failure names the step where they went wrong.
    void modified_marks()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        // Equal lengths are checked first because the loop uses one index for both lists.
        QCOMPARE(steps.size(), expected.size());

        window->file_new_prj();
        QCOMPARE(tab_texts(), (QStringList{"Schematic 1", "Board 1", "Info 1"}));
        QVERIFY(!window->isWindowModified());
        // The path has no extension; the save adds ".tnx", as the check for marks.tnx in the loop
        // shows.
        chosen_path = dir + "/marks";

        for (int i = 0; i < steps.size(); ++i) {
            // Steps are split at spaces, so "rename 1 Main board" gives four words: the verb, the
            // index 1 and a name that is joined again from the third word on. A step of one word
            // gets the index -1, which its branch does not use.
            const QStringList words = steps[i].split(' ');
            const QString& verb = words[0];
            const int index = words.size() > 1 ? words[1].toInt() : -1;
            if (verb == "edit") {
                edit_tab(index);
            } else if (verb == "undo") {
                // The Undo command works on the document in front, so the tab has to be shown
                // first.
                tabs()->setCurrentIndex(index);
                window->edit_undo();
            } else if (verb == "show") {
                tabs()->setCurrentIndex(index);
            } else if (verb == "save") {
                // Save needs a file that has a path already. An untitled project goes through Save
                // As, which takes chosen_path from the file responder.
                if (window->untitled)
                    window->file_save_as();
                else
                    window->file_save();
                QVERIFY2(QFile::exists(dir + "/marks.tnx"), qPrintable(steps[i]));
            } else {
                // Each manager step gets a manager of its own, built from the documents as they
                // are now. It lives to the end of this block, so the marks below are read after it
                // has been destroyed.
                win_doc_manager manager(window.get(), modal_dialog_flags);
                if (verb == "add") {
                    // No name is given here because the sheet takes the name that the add dialog
                    // proposes: "Schematic 2" next to "Schematic 1".
                    prompt::set_dialog_responder(manager_user(QString()));
                    manager.add();
                } else if (verb == "rename") {
                    // The manager's list has the documents in the order of the tabs, so a tab
                    // index serves as the row.
                    manager.list.setCurrentRow(index);
                    prompt::set_dialog_responder(manager_user(words.mid(2).join(' ')));
                    manager.rename_doc();
                } else if (verb == "remove") {
                    manager.list.setCurrentRow(index);
                    save_answer = 0;  // "&Yes" to the removal
                    manager.remove_doc();
                    // Back to "&Cancel", so that a question nobody expects in a later step does
                    // not go through as a yes.
                    save_answer = 2;
                } else {
                    QFAIL(qPrintable("unknown step " + steps[i]));
                }
                // The responder is taken away again, so it answers dialogs of the manager steps
                // and none that a later step might open.
                prompt::set_dialog_responder({});
            }

            // All tabs and the window go into one string, such as "Schematic 1*|Board 1|Info 1 +",
            // so one comparison also catches a mark on the wrong tab.
            const QString state =
                tab_texts().join('|') + (window->isWindowModified() ? " +" : " -");
            QVERIFY2(state == expected[i],
                     qPrintable(
                         QString("after '%1': %2, expected %3").arg(steps[i], state, expected[i])));
        }

        // The mark is what Close goes by: it asks exactly when the window is
        // marked, and "&Cancel" keeps the file open.
        const bool modified = window->isWindowModified();
        // The steps may have asked something themselves, for example whether to remove a document.
        // Without the reset those messages would count as questions of Close.
        asked.clear();
        save_answer = 2;
        window->file_close();
        QCOMPARE(asked.size(), modified ? 1 : 0);
        // The file type is 1 while a project is open and 0 with no file. A marked window stays
        // open here because the question is answered with "&Cancel".
        QCOMPARE(file_type, modified ? 1 : 0);
    }

    // After a save nothing of any document can be undone, and the Undo
    // action says so on every tab.
    void save_disables_undo_everywhere()
    {
        // All three documents of the new project get a change, so the one save has to clear two
        // drawing histories and one text history.
        window->file_new_prj();
        for (int i = 0; i < 3; ++i)
            edit_tab(i);
        chosen_path = dir + "/undo";
        window->file_save_as();
        QVERIFY(!window->isWindowModified());
        for (int i = 0; i < 3; ++i) {
            // The Undo action shows the state of the document in front, so each tab has to be made
            // current before the action is checked.
            tabs()->setCurrentIndex(i);
            QVERIFY2(!window->undo_action->isEnabled(), qPrintable(tabs()->tabText(i)));
        }
        // as_const keeps the loop from detaching the Qt container, which would copy it when it is
        // shared.
        for (myGraphicsView* view : std::as_const(graphic_views))
            QCOMPARE(view->undo_stack.count(), 0);
        // A text document keeps its undo history in QTextDocument and not in a QUndoStack, so it
        // needs a check of its own.
        QVERIFY(!text_documents[0]->document()->isUndoAvailable());
    }

    // ---- save, close, open -------------------------------------------------

    void project_round_trip()
    {
        // Builds a project with each kind of document, notes what it holds, saves, closes and
        // opens it again, and compares the two. The file is the one link between both halves, so
        // whatever it loses shows up as a difference.
        window->file_new_prj();
        // Sheet 1: a text and a rectangle.
        tabs()->setCurrentIndex(0);
        // The ampersand and the angle brackets are there on purpose: text with characters that are
        // special in markup must come back exactly as typed.
        add_text(normal, 20000, 30000, "Amplifier & <input>", 12, 'R');
        add_box(object_type::rectangle, normal, 10000, 10000, 50001, 20001, 1600);
        // Board 1: a via with a track to a free node, an outline, a silk text.
        tabs()->setCurrentIndex(1);
        // Via and track share this node, so both are described with the point 100000,100000. The
        // other node belongs to the track alone and gives its free end.
        node_data* via_node = window_test::add_node(100000, 100000);
        node_data* end_node = window_test::add_node(150000, 100000);
        object_data* via = make(object_type::via, copper_top);
        // make() has set both ends of the range to the top copper layer; the via has to reach
        // through to the bottom one, so its description reads layers 7-8.
        via->layerto = copper_bottom;
        via->node1 = via_node;
        via->width = 5511;
        via->height = 5511;
        via->drill = 3149;
        add(via);
        object_data* track = make(object_type::wire, copper_top);
        track->node1 = via_node;
        track->node2 = end_node;
        track->penwidth = 1500;
        add(track);
        // The outline starts at negative coordinates, so the round trip also covers the minus
        // sign.
        add_box(object_type::rectangle, board_outline, -10000, -10000, 250001, 250001, 1000);
        add_text(silk_top, 50000, 200000, "TOP", 20, 'L');
        // Info 1: some text.
        tabs()->setCurrentIndex(2);
        current_text_edit->insertPlainText("Notes on the design");
        // A second sheet, added last so that it follows the text document.
        window->add_document(doc_kinds::schematic, "Power");
        // The new sheet is in front after add_document, so add() puts this line there. The count
        // of one object for saved[3] below would fail if it had landed on another tab.
        object_data* line = make(object_type::polyline, normal);
        line->points = {QPoint(0, 0), QPoint(10000, 0), QPoint(10000, 5000)};
        line->penwidth = 1600;
        add(line);
        // The first tab is shown again before the save; after the file is opened, tab 0 is
        // expected to be in front.
        tabs()->setCurrentIndex(0);
        QVERIFY(window->isWindowModified());

        // The contents are kept as plain values because the views and their objects do not outlive
        // the closing of the file.
        struct saved_document {
            QString name;
            doc_kind kind;
            QStringList objects;
        };
        QList<saved_document> saved;
        for (int i = 0; i < tabs()->count(); ++i) {
            QWidget* widget = tabs()->widget(i);
            const doc_kind kind = window->document_kind(widget);
            if (auto* view = qobject_cast<myGraphicsView*>(widget))
                saved.append({view->name, kind, describe_scene(view->doc_scene)});
            else
                saved.append({widget->objectName(), kind, QStringList()});
        }
        // The counts make sure that there is something to compare. If the edits above had gone
        // nowhere, empty lists would match empty lists after the reopening. The board has four
        // objects: via, track, outline and text; nodes are not counted.
        QCOMPARE(saved.size(), 4);
        QCOMPARE(saved[0].objects.size(), 2);
        QCOMPARE(saved[1].objects.size(), 4);
        QCOMPARE(saved[3].objects.size(), 1);

        // Save As with a typed name without the extension.
        chosen_path = dir + "/round";
        window->file_save_as();
        // The window keeps paths with the separators of the platform, so the expected path has to
        // be converted before it is compared.
        const QString path = QDir::toNativeSeparators(dir + "/round.tnx");
        QVERIFY(QFile::exists(path));
        QCOMPARE(file_requests.size(), 1);
        QCOMPARE(file_requests[0].kind, prompt::file_request::save_file);
        QCOMPARE(file_requests[0].start, prj_directory);
        QCOMPARE(current_file_path, path);
        // "[*]" is Qt's place marker for the modified star. windowTitle() returns it as it was
        // set, whether or not the star is showing.
        QCOMPARE(window->windowTitle(), QString("round.tnx[*] - Tarnix"));
        QVERIFY(!window->isWindowModified());
        QVERIFY(!window->untitled);
        QVERIFY(window->save_action->isEnabled());
        QCOMPARE(recent_files[0], path);

        // Nothing has changed since the save, so Close must go through without a question, and the
        // message list stays empty.
        window->file_close();
        QVERIFY(asked.isEmpty());
        QCOMPARE(file_type, 0);
        QCOMPARE(window->windowTitle(), QString("Tarnix"));

        // Open gets the full path with its extension, as a chooser would return it for an existing
        // file.
        chosen_path = path;
        window->file_open_prj();
        QVERIFY(asked.isEmpty());
        QCOMPARE(file_requests.size(), 2);
        QCOMPARE(file_requests[1].kind, prompt::file_request::open_file);
        QCOMPARE(file_type, 1);
        QVERIFY(tabs() != nullptr);
        QCOMPARE(tab_texts(), (QStringList{"Schematic 1", "Board 1", "Info 1", "Power"}));
        QCOMPARE(tabs()->currentIndex(), 0);
        // The documents are compared by position, so a file that brings them back in another order
        // fails even when every document is complete.
        for (int i = 0; i < saved.size(); ++i) {
            QWidget* widget = tabs()->widget(i);
            QCOMPARE(window->document_kind(widget), saved[i].kind);
            if (auto* view = qobject_cast<myGraphicsView*>(widget)) {
                QCOMPARE(view->name, saved[i].name);
                QCOMPARE(describe_scene(view->doc_scene), saved[i].objects);
            } else {
                QCOMPARE(widget->objectName(), saved[i].name);
                // The tab is not a drawing, and its kind was compared above, so it is the text
                // document and the cast holds.
                QCOMPARE(static_cast<QTextEdit*>(widget)->toPlainText(),
                         QString("Notes on the design"));
            }
        }
        // The two sheets are "Schematic 1" and "Power". The board is kept apart, in board_view.
        QCOMPARE(sheet_views.size(), 2);
        QVERIFY(board_view == tabs()->widget(1));
        QCOMPARE(current_file_path, path);
        QCOMPARE(current_file_name, QString("round.tnx"));
        QCOMPARE(window->windowTitle(), QString("round.tnx[*] - Tarnix"));
        QVERIFY(!window->isWindowModified());
        QVERIFY(!window->untitled);
        QVERIFY(window->save_action->isEnabled());
        // The path is first in the recent list, once.
        QCOMPARE(recent_files[0], path);
        for (int i = 1; i < 4; ++i)
            QVERIFY(recent_files[i] != path);
        QCOMPARE(window->recent_actions[0]->text(), QString("round.tnx"));

        // A save of the reopened file asks nothing and writes the same
        // documents again.
        QVERIFY(QFile::remove(path));
        // The file was removed just before, so its existence afterwards proves that this save
        // wrote it.
        window->file_save();
        QVERIFY(QFile::exists(path));
        QVERIFY(asked.isEmpty());
    }

    // A file that cannot be read leaves no file open, the window untitled
    // and the recent list as it was.
    void open_failure_data()
    {
        // A null string and an empty one differ here: null leaves the file uncreated, while any
        // other content, even an empty one, would be written to disk.
        QTest::addColumn<QString>("content");  // null: the file does not exist
        QTest::addColumn<bool>("recent");      // opened from the recent list
        QTest::addColumn<QString>("message");

        QTest::newRow("missing file") << QString() << false << "Cannot read file";
        QTest::newRow("not a container")
            << "plain text, no container" << false << "is not an Tarnix file";
        QTest::newRow("recent entry gone") << QString() << true << "Cannot read file";
        QTest::newRow("recent entry damaged") << "garbage" << true << "is not an Tarnix file";
    }

    void open_failure()
    {
        QFETCH(QString, content);
        QFETCH(bool, recent);
        QFETCH(QString, message);

        // A good project is saved and left open first. It puts an entry into the recent list and
        // gives the failing open something to replace, so the test also sees what becomes of the
        // file that was open.
        window->file_new_prj();
        chosen_path = dir + "/good";
        window->file_save_as();
        const QString good = QDir::toNativeSeparators(dir + "/good.tnx");
        QCOMPARE(recent_files[0], good);

        const QString bad = QDir::toNativeSeparators(dir + "/bad.tnx");
        if (!content.isNull()) {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content.toUtf8());
        }
        // The list is copied entry by entry, so that the comparison at the end covers every place
        // and not just the first.
        QStringList before;
        for (const QString& entry : recent_files)
            before << entry;
        asked.clear();
        // The recent command opens the second entry, so the bad path is put there. The copy in
        // before gets the same change, as the list should come out just as it went in.
        if (recent) {
            recent_files[1] = bad;
            before[1] = bad;
            window->file_recent_2();
        } else {
            chosen_path = bad;
            window->file_open_prj();
        }

        // One failure gives one message. A second box, or a save question for the unmodified
        // project, would raise the count.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].title, QString("Error"));
        QVERIFY2(asked[0].text.contains(message), qPrintable(asked[0].text));
        // The project that was open before does not come back: after the failure there is no file,
        // no tab widget and no current view.
        QCOMPARE(file_type, 0);
        QVERIFY(window->document_tabs == nullptr);
        QVERIFY(current_view == nullptr);
        QCOMPARE(window->windowTitle(), QString("Tarnix"));
        QVERIFY(!window->isWindowModified());
        QVERIFY(!window->save_action->isEnabled());
        QStringList after;
        for (const QString& entry : recent_files)
            after << entry;
        // A failed open neither adds the bad path nor moves or drops an entry, not even the one
        // that was just tried.
        QCOMPARE(after, before);

        // The good file still opens, and the gone entry leaves the list then.
        chosen_path = good;
        window->file_open_prj();
        QCOMPARE(file_type, 1);
        QCOMPARE(recent_files[0], good);
        // A file that does not exist has to be gone from the list after the next successful open.
        // A damaged file still exists, and the test makes no demand on its entry.
        if (content.isNull()) {
            for (const QString& entry : recent_files)
                QVERIFY(entry != bad);
        }
    }

    // ---- the anchor question of library files ------------------------------

    // A symbol ("ssf") or footprint ("pff") file with an outline whose edge
    // runs through the anchor ("around"), with every object right of the
    // anchor ("right"), or with no objects at all ("empty").  "titled"
    // files were saved once; the command is Save, Save As, or Close (through
    // the save question with save_answer).  -1 answers a box closed with no
    // button.
    void anchor_question_data()
    {
        // The first six columns describe the situation and the answers, the last three the
        // outcome: whether the anchor question came up, whether the file was written and whether
        // it was closed.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("titled");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("save_answer");
        QTest::addColumn<int>("anchor_answer");
        QTest::addColumn<bool>("anchor_asked");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("closed");

        for (const char* kind : {"ssf", "pff"}) {
            // The lambda returns a pointer so that a row can be dereferenced and filled with <<.
            // The temporary string for the row name may end there, since newRow makes its own copy
            // of it.
            auto row = [kind](const char* name) {
                return &QTest::newRow(qPrintable(QString("%1: %2").arg(kind, name)));
            };
            *row("save, anchor inside")
                << kind << "around" << true << "save" << -1 << -1 << false << true << false;
            *row("save, no objects")
                << kind << "empty" << true << "save" << -1 << -1 << false << true << false;
            *row("save, outside, yes")
                << kind << "right" << true << "save" << -1 << 0 << true << true << false;
            *row("save, outside, no")
                << kind << "right" << true << "save" << -1 << 1 << true << false << false;
            *row("save, outside, cancel")
                << kind << "right" << true << "save" << -1 << 2 << true << false << false;
            *row("save, outside, box closed")
                << kind << "right" << true << "save" << -1 << -1 << true << false << false;
            *row("save as, outside, yes")
                << kind << "right" << true << "save as" << -1 << 0 << true << true << false;
            *row("save as, outside, no")
                << kind << "right" << false << "save as" << -1 << 1 << true << false << false;
            *row("close, yes, anchor inside")
                << kind << "around" << true << "close" << 0 << -1 << false << true << true;
            *row("close, yes, outside, yes")
                << kind << "right" << true << "close" << 0 << 0 << true << true << true;
            *row("close, yes, outside, no")
                << kind << "right" << true << "close" << 0 << 1 << true << false << false;
            *row("close, yes, outside, cancel")
                << kind << "right" << true << "close" << 0 << 2 << true << false << false;
            *row("close, no") << kind << "right" << true << "close" << 1 << -1 << false << false
                              << true;
            *row("close, cancel") << kind << "right" << true << "close" << 2 << -1 << false << false
                                  << false;
            // An untitled file is saved through the dialog, with no anchor
            // question.
            *row("close untitled, yes, outside")
                << kind << "right" << false << "close" << 0 << 1 << false << true << true;
        }
    }

    // Runs one command on a symbol or footprint file whose objects lie around the anchor, beside
    // it, or are missing, and checks the questions, the file on disk and the state of the window.
    void anchor_question()
    {
        QFETCH(QString, kind);
        QFETCH(QString, layout);
        QFETCH(bool, titled);
        QFETCH(QString, command);
        // This local and the next hide the members of the same name. The responder reads the
        // members, so they have to be set through this further down.
        QFETCH(int, save_answer);
        QFETCH(int, anchor_answer);
        QFETCH(bool, anchor_asked);
        QFETCH(bool, written);
        QFETCH(bool, closed);

        const bool symbol = kind == "ssf";
        if (symbol)
            window->file_new_ssf();
        else
            window->file_new_pff();
        // The file type is 2 for a symbol file and 3 for a footprint file.
        QCOMPARE(file_type, symbol ? 2 : 3);
        const QString path = QDir::toNativeSeparators(dir + "/part." + kind);
        chosen_path = dir + "/part";
        if (layout == "empty") {
            // A new symbol or footprint file already holds placed texts, so an empty one has to be
            // made. This goes past the undo stack, so it leaves no step that would disturb the
            // count later.
            current_scene->delete_all_objects();
            QVERIFY(current_scene->objects().isEmpty());
        } else if (layout == "right") {
            // The placed texts start at x 0, so a shift by 20000 brings everything to the right of
            // the anchor. The geometry is derived from the point and must be updated after the
            // move, or the rectangle would still be the old one.
            for (object_data* o : std::as_const(current_scene->objects())) {
                o->point1 += QPoint(20000, 0);
                update_object_geometry(o);
                QVERIFY(object_rect(o).left() > 0);
            }
        } else {
            // An outline whose edge runs through the anchor.
            object_data* outline = make(object_type::rectangle, symbol ? normal : silk_top);
            // The outline begins at x 0 and y -5000 and is 20001 high, so its left edge runs
            // through 0,0. This is the border case: an anchor exactly on the edge still counts as
            // inside.
            outline->point1 = QPoint(0, -5000);
            outline->width = 30001;
            outline->height = 20001;
            outline->penwidth = symbol ? 1000 : 0;
            update_object_geometry(outline);
            // The outline is inserted directly and not through add(), which would leave an undo
            // step of its own; the test wants exactly one step, pushed below.
            current_scene->insert_object_by_layer(outline);
            QVERIFY(object_rect(outline).contains(QPoint(0, 0)));
        }
        if (titled) {
            // With the objects beside the anchor, this first save asks the anchor question too. It
            // has to be accepted, or the file would stay untitled.
            this->anchor_answer = 0;
            window->file_save_as();
            QCOMPARE(current_file_path, path);
            // With the file removed, its existence at the end shows that the tested command wrote
            // it, and not this preparation.
            QVERIFY(QFile::remove(path));
            asked.clear();
        }
        // A plain QUndoCommand changes nothing in the drawing but still moves the stack away from
        // its clean state, so the window counts as modified. The stack takes over the command.
        current_view->undo_stack.push(new QUndoCommand("Edit"));
        QVERIFY(window->isWindowModified());
        const QString title = window->windowTitle();

        this->save_answer = save_answer;
        this->anchor_answer = anchor_answer;
        // Questions and file requests of the preparation are dropped, so the counts below belong
        // to the command alone.
        asked.clear();
        file_requests.clear();
        if (command == "save")
            window->file_save();
        else if (command == "save as")
            window->file_save_as();
        else
            window->file_close();

        QCOMPARE(count_anchor_questions(), anchor_asked ? 1 : 0);
        if (anchor_asked) {
            // The count was checked just before, so the search finds an entry and its result may
            // be dereferenced.
            const prompt::message& m =
                *std::find_if(asked.begin(), asked.end(), is_anchor_question);
            QCOMPARE(m.icon, QMessageBox::Warning);
            QCOMPARE(m.title, QString("Tarnix"));
            QCOMPARE(m.text,
                     QString("Anchor point is outside of the bounding rectangle including all "
                             "objects. Proceed anyway?"));
            QCOMPARE(m.buttons, (QStringList{"&Yes", "&No", "&Cancel"}));
            QCOMPARE(m.default_button, 0);
            // Esc means "&No" in this box, while the save question uses "&Cancel". Both refusals
            // have the same effect here: nothing is written and the file stays open.
            QCOMPARE(m.escape_button, 1);
        }
        if (command == "close") {
            // One more message besides the anchor question means that the save question came
            // exactly once. It is the first in the list, since the anchor matters only after the
            // user has chosen to save.
            QCOMPARE(asked.size() - count_anchor_questions(), 1);
            QCOMPARE(asked[0].text,
                     QString("The symbol %1 has been modified. Do you want to save it now?")
                         .arg(titled   ? "part." + kind
                              : symbol ? QString("New SCH Symbol.ssf")
                                       : QString("New PCB Footprint.pff")));
        }
        // Save As asks for the path only once the anchor is accepted.
        if (command == "save as")
            QCOMPARE(file_requests.size(), written ? 1 : 0);
        // The preparation left no file at this path, so the check holds in both directions:
        // written when the answers allow it, absent otherwise.
        QCOMPARE(QFile::exists(path), written);
        QCOMPARE(file_type, closed ? 0 : (symbol ? 2 : 3));
        if (!closed) {
            // Unsaved work stays as it was, still marked.
            QCOMPARE(window->isWindowModified(), !written);
            // A save empties the undo stack. A refused one must leave the single step pushed
            // above, so that the user can still undo after saying no.
            QCOMPARE(current_view->undo_stack.count(), written ? 0 : 1);
            if (written)
                QCOMPARE(window->windowTitle(), QString("part.%1[*] - Tarnix").arg(kind));
            else
                QCOMPARE(window->windowTitle(), title);
        }
    }

    // maybe_save itself: true exactly when the caller may drop the file.
    void maybe_save_goes_on_only_when_written_data()
    {
        QTest::addColumn<int>("anchor_answer");
        QTest::addColumn<bool>("go_on");
        QTest::newRow("anchor accepted") << 0 << true;
        QTest::newRow("anchor refused") << 1 << false;
        QTest::newRow("anchor cancelled") << 2 << false;
    }

    void maybe_save_goes_on_only_when_written()
    {
        // The save question is answered with "&Yes" in all rows, so the outcome hangs on the
        // anchor question alone.
        QFETCH(int, anchor_answer);
        QFETCH(bool, go_on);
        window->file_new_ssf();
        chosen_path = dir + "/sym";
        // The first save must go through whatever the row says, as the test needs a file with a
        // path. The row's answer is set after it.
        this->anchor_answer = 0;
        window->file_save_as();
        QCOMPARE(current_file_name, QString("sym.ssf"));
        for (object_data* o : std::as_const(current_scene->objects())) {
            // The texts of a new symbol start at y 0 and 10000 and move to 50000 and 60000, which
            // leaves the anchor at 0,0 outside their common rectangle. anchor_question() does the
            // same along x.
            o->point1 += QPoint(0, 50000);
            update_object_geometry(o);
        }
        current_view->undo_stack.push(new QUndoCommand("Edit"));
        save_answer = 0;
        this->anchor_answer = anchor_answer;
        // A refused anchor means that nothing was saved. Returning true then would let the caller
        // drop changes the user had asked to keep.
        QCOMPARE(window->maybe_save(), go_on);
        QCOMPARE(window->isWindowModified(), !go_on);
        // The other commands that drop the file follow the same answer.
        if (!go_on) {
            // Both New commands ask again, get the same "&Yes" and the same refusal, and so have
            // to leave the symbol file open with type 2.
            window->file_new_pff();
            QCOMPARE(file_type, 2);
            window->file_new_prj();
            QCOMPARE(file_type, 2);
            QCOMPARE(window->windowTitle(), QString("sym.ssf[*] - Tarnix"));
        }
    }

    // "E&xit" closes the window, and the close goes through the save
    // question like Close.
    void closing_the_window_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("titled");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("written");

        // The answer would be "&Cancel" here, but an unmodified file raises no question, so the
        // close is accepted all the same.
        QTest::newRow("unmodified") << false << true << 2 << true << false;
        QTest::newRow("modified, yes") << true << true << 0 << true << true;
        QTest::newRow("modified, no") << true << true << 1 << true << false;
        QTest::newRow("modified, cancel") << true << true << 2 << false << false;
        QTest::newRow("modified, box closed") << true << true << -1 << false << false;
        // The user wants to save, but an untitled project needs a path and the chooser returns
        // none. The save does not happen, so the window must stay open.
        QTest::newRow("untitled, yes, dialog cancelled") << true << false << 0 << false << false;
    }

    void closing_the_window()
    {
        QFETCH(bool, modified);
        QFETCH(bool, titled);
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        QFETCH(bool, written);

        window->file_new_prj();
        const QString path = QDir::toNativeSeparators(dir + "/exit.tnx");
        // The project gets its path by a real save, and the file is removed again so that a later
        // one can come only from the close.
        if (titled) {
            chosen_path = dir + "/exit";
            window->file_save_as();
            QVERIFY(QFile::remove(path));
        }
        // From here on a chooser counts as cancelled. For a project with a path this makes no
        // difference, since its save does not ask for one.
        chosen_path.clear();
        if (modified)
            edit_tab(1);
        save_answer = answer;
        asked.clear();
        QCloseEvent event;
        // The event goes straight to the window and is handled before sendEvent returns, so it can
        // live on the stack and its state can be read on the next line. The window refuses a close
        // by ignoring the event.
        QCoreApplication::sendEvent(window.get(), &event);
        QCOMPARE(event.isAccepted(), accepted);
        QCOMPARE(asked.size(), modified ? 1 : 0);
        QCOMPARE(QFile::exists(path), written);
        // A refused close keeps the work, still marked.
        if (!accepted) {
            QCOMPARE(file_type, 1);
            QVERIFY(window->isWindowModified());
            QCOMPARE(tab_texts(), (QStringList{"Schematic 1", "Board 1*", "Info 1"}));
        }
    }

    // ---- the New commands --------------------------------------------------

    void new_file_data()
    {
        // The object lines of a row must be listed in sorted order, because the test sorts what it
        // finds before it compares.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QStringList>("menus");
        QTest::addColumn<QStringList>("objects");

        QTest::newRow("project") << "prj" << 1 << int(doc_kinds::schematic) << "New Project.tnx"
                                 << QStringList{"Schematic 1", "Board 1", "Info 1"}
                                 << QStringList{"&File",   "&Edit",  "&Project", "&Document",
                                                "&Output", "&Tools", "&Help"}
                                 << QStringList();
        // A new symbol file starts with two texts on layer 0, one at the anchor and one 10000
        // further along y. A new footprint has a single text, on layer 5.
        QTest::newRow("symbol") << "ssf" << 2 << int(doc_kinds::schematic) << "New SCH Symbol.ssf"
                                << QStringList()
                                << QStringList{"&File", "&Edit", "&Symbol", "&Tools", "&Help"}
                                << QStringList{"type 6 layers 0-0 p1 0,0 h 8 b 0 i 0 pos R",
                                               "type 7 layers 0-0 p1 0,10000 h 8 b 0 i 0 pos R"};
        QTest::newRow("footprint")
            << "pff" << 3 << int(doc_kinds::board) << "New PCB Footprint.pff" << QStringList()
            << QStringList{"&File", "&Edit", "&Footprint", "&Tools", "&Help"}
            << QStringList{"type 6 layers 5-5 p1 0,0 h 8 b 0 i 0 pos R"};
    }

    void new_file()
    {
        // Each New command is checked against the full state it should leave: type, name, title,
        // actions, tabs, menus, views and placed objects.
        QFETCH(QString, command);
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(QString, name);
        // This local hides the fixture's method tabs() for the rest of the function, which is why
        // the current tab is asked for through tabs_current_index().
        QFETCH(QStringList, tabs);
        QFETCH(QStringList, menus);
        QFETCH(QStringList, objects);

        // From a saved file of another kind, so that every piece of state
        // has to change.
        if (command == "prj")
            window->file_new_ssf();
        else
            window->file_new_prj();
        chosen_path = dir + "/before";
        // Saving a new symbol may bring up the anchor question; the yes makes sure that the
        // preparation is not stopped by it.
        anchor_answer = 0;
        window->file_save_as();
        QVERIFY(window->save_action->isEnabled());
        QVERIFY(!window->untitled);
        asked.clear();

        if (command == "prj")
            window->file_new_prj();
        else if (command == "ssf")
            window->file_new_ssf();
        else
            window->file_new_pff();

        // The file before was just saved, so the New command has nothing to ask.
        QVERIFY(asked.isEmpty());
        QCOMPARE(file_type, type);
        QCOMPARE(int(window->current_document_kind()), kind);
        QCOMPARE(current_file_name, name);
        QCOMPARE(current_file_path, QString());
        QCOMPARE(window->windowTitle(), name + "[*] - Tarnix");
        QVERIFY(window->untitled);
        QVERIFY(!window->save_action->isEnabled());
        QVERIFY(window->save_as_action->isEnabled());
        QVERIFY(window->close_action->isEnabled());
        QVERIFY(!window->isWindowModified());
        QCOMPARE(tab_texts(), tabs);
        QCOMPARE(menu_bar_titles(), menus);
        QVERIFY(current_view != nullptr);
        // A project starts with two drawings, one sheet and one board; its text document is not a
        // graphic view. A symbol or footprint file has a single view and no tabs.
        QCOMPARE(graphic_views.size(), type == 1 ? 2 : 1);
        if (type == 1) {
            QVERIFY(window->centralWidget() == window->document_tabs);
            QCOMPARE(tabs_current_index(), 0);
            QVERIFY(current_view == sheet_views.value(0));
            QVERIFY(board_view != nullptr);
            QCOMPARE(text_documents.size(), 1);
        } else {
            QVERIFY(window->document_tabs == nullptr);
            // Without tabs the view itself fills the window, so the central widget is checked to
            // be the view and not a tab widget left from the project before.
            QVERIFY(window->centralWidget() == current_view);
            QCOMPARE(current_view->name,
                     type == 2 ? QString("Schematic Symbol") : QString("PCB Footprint"));
            QCOMPARE(bool(current_view->is_schematic), type == 2);
        }
        QCOMPARE(current_view->undo_stack.count(), 0);

        // The placed texts, in the fields that matter for them.
        QStringList placed;
        for (const object_data* o : std::as_const(current_scene->objects())) {
            placed << QString("type %1 layers %2-%3 p1 %4,%5 h %6 b %7 i %8 pos %9")
                          .arg(o->type)
                          .arg(o->layerfrom)
                          .arg(o->layerto)
                          .arg(o->point1.x())
                          .arg(o->point1.y())
                          .arg(o->text_height)
                          .arg(o->bold)
                          .arg(o->italic)
                          .arg(QChar(o->textposition));
            // The placed texts belong to no other object, and their bounding box must be computed
            // already, since nothing in the test updates the geometry for them.
            QVERIFY(o->owner == nullptr);
            QVERIFY(!o->bbox.isNull());
        }
        placed.sort();
        QCOMPARE(placed, objects);

        // A new file is not modified: Close asks nothing.
        window->file_close();
        QVERIFY(asked.isEmpty());
        QCOMPARE(file_type, 0);
    }

    // New while the file is modified asks the save question first; "&Cancel"
    // (also Esc) keeps everything, "&No" drops the changes.
    void new_while_modified_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");

        // All nine pairs of open and new file kinds are combined with both answers, which gives 18
        // rows. The pairs of equal kinds matter too: there a replaced file could look like a kept
        // one.
        for (const char* from : {"prj", "ssf", "pff"}) {
            for (const char* command : {"prj", "ssf", "pff"}) {
                QTest::newRow(qPrintable(QString("%1 -> %2, cancel").arg(from, command)))
                    << from << command << 2;
                QTest::newRow(qPrintable(QString("%1 -> %2, no").arg(from, command)))
                    << from << command << 1;
            }
        }
    }

    void new_while_modified()
    {
        QFETCH(QString, from);
        QFETCH(QString, command);
        QFETCH(int, answer);

        // The same helper opens the first file and issues the command under test, so both go
        // through the window's ordinary New commands.
        auto run = [this](const QString& which) {
            if (which == "prj")
                window->file_new_prj();
            else if (which == "ssf")
                window->file_new_ssf();
            else
                window->file_new_pff();
        };
        run(from);
        const int from_type = file_type;
        myGraphicsView* view = current_view;
        // The rectangle is a real edit of the view that is open: on "Normal" for sheets and
        // symbols, on the board outline for boards and footprints.
        add_box(object_type::rectangle, view->is_schematic ? normal : board_outline, 0, 0, 1000,
                1000, 1000);
        QVERIFY(window->isWindowModified());
        // Title, tabs, menus and object count are noted after the edit, so a cancelled command can
        // be compared with the modified state it has to keep.
        const QString title = window->windowTitle();
        const QStringList texts = tab_texts();
        const QStringList menus = menu_bar_titles();
        const int objects = int(view->doc_scene->objects().size());

        save_answer = answer;
        run(command);

        // Both answers end the matter at once: neither "&No" nor "&Cancel" may lead to a second
        // question.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text,
                 from == "prj"
                     ? QString("The project New Project.tnx has been modified. Do "
                               "you want to save it now?")
                     : QString("The symbol %1 has been modified. Do you want to "
                               "save it now?")
                           .arg(from == "ssf" ? "New SCH Symbol.ssf" : "New PCB Footprint.pff"));
        QCOMPARE(asked[0].buttons, (QStringList{"&Yes", "&No", "&Cancel"}));
        // Esc has to be the answer that loses nothing, so it stands for "&Cancel" at position 2.
        QCOMPARE(asked[0].escape_button, 2);
        if (answer == 2) {
            QCOMPARE(file_type, from_type);
            // The pointer is compared and not just the contents: the view must be the very same
            // one, not a new one that looks alike.
            QVERIFY(current_view == view);
            QCOMPARE(int(view->doc_scene->objects().size()), objects);
            QCOMPARE(view->undo_stack.count(), 1);
            QCOMPARE(window->windowTitle(), title);
            QCOMPARE(tab_texts(), texts);
            QCOMPARE(menu_bar_titles(), menus);
            QVERIFY(window->isWindowModified());
            QVERIFY(window->untitled);
        } else {
            // After "&No" the new file is open and the old step is gone with its document, so the
            // undo count starts at 0.
            QCOMPARE(file_type, command == "prj" ? 1 : command == "ssf" ? 2 : 3);
            QVERIFY(!window->isWindowModified());
            QCOMPARE(current_view->undo_stack.count(), 0);
        }
    }

    // ---- the netlist action that no menu holds -----------------------------

    void spice_action_is_placed_nowhere()
    {
        // The action exists and belongs to the window, but no menu, tool bar or menu bar offers
        // it. Adding it to one of them makes this test fail.
        QAction* spice = window->spice_action;
        QVERIFY(spice != nullptr);
        QCOMPARE(spice->text(), QString("Spice Netlist File"));
        QVERIFY(spice->shortcut().isEmpty());
        QVERIFY(spice->icon().isNull());
        QVERIFY(spice->parent() == window.get());
        // An action added to the window itself would be reachable as well, for example by a
        // shortcut, so the window's own list is checked besides the menus and tool bars.
        QVERIFY(!window->actions().contains(spice));
        // findChildren searches the whole tree below the window, so submenus are covered too.
        for (QMenu* menu : window->findChildren<QMenu*>())
            QVERIFY2(!menu->actions().contains(spice), qPrintable(menu->title()));
        for (QToolBar* bar : window->findChildren<QToolBar*>())
            QVERIFY2(!bar->actions().contains(spice), qPrintable(bar->windowTitle()));
        QVERIFY(!window->menuBar()->actions().contains(spice));

        // Triggering it changes nothing of the open project.
        window->file_new_prj();
        // trigger() runs whatever is connected to the action, as a click would. A message, a
        // changed mark or a new undo step would show in the checks that follow.
        spice->trigger();
        QVERIFY(asked.isEmpty());
        QVERIFY(!window->isWindowModified());
        QCOMPARE(tab_texts(), (QStringList{"Schematic 1", "Board 1", "Info 1"}));
        QCOMPARE(current_view->undo_stack.count(), 0);
    }

private:
    // Gives -1 when no tab widget exists, so a check fails with a plain value instead of going
    // through a null pointer.
    int tabs_current_index() { return tabs() != nullptr ? tabs()->currentIndex() : -1; }
};

}  // namespace

// The class has Q_OBJECT and stands in a source file, so the generated moc code has to be included
// here, after the class, or its slots would not be found at link time.
TARNIX_TEST(tst_window_workflow)
#include "tst_window_workflow.moc"
