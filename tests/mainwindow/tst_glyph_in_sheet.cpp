// A glyph saved in the glyph editor is the one the texts of an open sheet
// use from then on: drawn with it and measured with it, and so are the
// records that undo commands and the clipboard held while it was saved.
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/win_object_prop.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/vector_font.h"
#include "tools/char_editor.h"
#include "tools/win_char_editor.h"

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace window_test;

namespace {

// A glyph of the font is put back as it was at the end, and so are the font
// folder and whether the font counts as edited.
struct restore_glyph {
    explicit restore_glyph(int glyph_code) : code(glyph_code) {}
    ~restore_glyph()
    {
        delete vector_font.take(code);
        if (own != nullptr)
            vector_font.insert(code, new char_glyph(original));
        vector_font_changed();
        vector_font_edited = edited;
        ivf_directory = ivf;
    }
    const int code;
    const QString ivf = ivf_directory;
    const char_glyph* const own = vector_font.value(code, nullptr);
    const char_glyph original = own ? *own : char_glyph();
    const bool edited = vector_font_edited;
};

// Saves, through the glyph editor, a glyph of one wide stroke along the
// baseline (advance 19) as the glyph of code, into folder.
void save_wide_glyph(win_main* window, const QTemporaryDir& folder, int code)
{
    win_char_editor editor(window, modal_dialog_flags);
    editor.width_list->setCurrentIndex(18);
    char_editor* canvas = editor.canvas;
    canvas->undo_stack.push(new char_draw_line({0, 0}, {18, 0}, canvas));
    const QString name = folder.filePath(QString::asprintf("%04X.chr", unsigned(code)));
    prompt::set_file_responder([name](const prompt::file_request&) { return name; });
    editor.file_save_as();
    prompt::set_file_responder(nullptr);
}

// A text of height 100 on the current sheet at the origin, measured.
object_data* insert_label(const char* text)
{
    auto* label = new object_data(object_type::text);
    label->layerfrom = label->layerto = 0;
    label->point1 = QPoint(0, 0);
    label->text = text;
    label->textposition = 'R';
    label->text_height = 100;
    label->penwidth = 500;
    return insert_object(label);
}

// The listed objects of every open document whose box or text anchors
// differ from what measuring them again gives, each as "document: type at
// (x, y)".
QStringList stale_boxes()
{
    QStringList stale;
    for (myGraphicsView* view : std::as_const(graphic_views)) {
        if (view->doc_scene == nullptr)
            continue;
        const as_current_view measured_as(view);
        for (object_data* object : std::as_const(view->doc_scene->objects())) {
            const QRect box = object->bbox;
            const QPoint anchor = object->text.anchor();
            const QPoint number_anchor = object->text.number_anchor();
            update_object_geometry(object);
            if (object->bbox != box || object->text.anchor() != anchor
                || object->text.number_anchor() != number_anchor)
                stale << QString("%1: type %2 at (%3, %4)")
                             .arg(view->name)
                             .arg(int(object->type))
                             .arg(object->point1.x())
                             .arg(object->point1.y());
        }
    }
    return stale;
}

// What happens to the records around the glyph save.
enum class held_by { deleted, cut, update_netlist, edited_text };

}  // namespace

Q_DECLARE_METATYPE(held_by)

namespace {

class tst_glyph_in_sheet : public QObject, protected window_fixture {
    Q_OBJECT

    // The example project with its sheet "Timer" current.
    void open_timer_sheet()
    {
        QVERIFY(window->open_file(QStringLiteral("examples/blinker.tnx")));
        myGraphicsView* timer = nullptr;
        for (myGraphicsView* sheet : std::as_const(sheet_views)) {
            if (sheet->name == "Timer")
                timer = sheet;
        }
        QVERIFY(timer != nullptr);
        window->change_document(tabs()->indexOf(timer));
        QCOMPARE(current_view, timer);
    }

private slots:
    void initTestCase() { set_program_directories(TARNIX_SOURCE_DIR); }
    void init() { start_window(); }
    void cleanup() { stop_window(); }

    // Records out of the document while a glyph is saved (held by an undo
    // command or the clipboard) come back measured with the new glyph: the
    // look-up grids, the click test, the selection frame and Zoom to All
    // read their boxes.
    void records_held_meanwhile_are_measured_anew_data()
    {
        QTest::addColumn<held_by>("held");
        QTest::newRow("Delete, then Undo") << held_by::deleted;
        QTest::newRow("Cut, then Paste") << held_by::cut;
        QTest::newRow("footprint removed by Update Netlist, then Undo") << held_by::update_netlist;
        QTest::newRow("text edited, then Undo") << held_by::edited_text;
    }
    void records_held_meanwhile_are_measured_anew()
    {
        QFETCH(held_by, held);
        QTemporaryDir folder(tarnix_test::scratch_dir() + "/font-XXXXXX");
        const restore_glyph restore('1');
        ivf_directory = folder.path();
        QVERIFY(show_window());
        open_timer_sheet();
        myGraphicsView* const sheet = current_view;
        component_data* const u1 = sheet->find_component("U1");
        QVERIFY(u1 != nullptr);
        const qsizetype parts = sheet->components.size();
        QVERIFY(stale_boxes().isEmpty());

        QUndoStack* undone = &sheet->undo_stack;
        object_data* label = nullptr;
        switch (held) {
        case held_by::deleted:
        case held_by::cut:
        case held_by::update_netlist:
            set_component_selected(u1, true);
            if (held == held_by::cut)
                window->edit_cut();
            else
                window->edit_delete();
            QVERIFY(!sheet->components.contains(u1));
            if (held == held_by::update_netlist) {
                window->change_document(tabs()->indexOf(board_view));
                QVERIFY(board_view->find_component("U1") != nullptr);
                prompt::set_dialog_responder([](QDialog*) { return 1; });
                QVERIFY(invoke("documents_update_netlist"));
                QVERIFY(board_view->find_component("U1") == nullptr);
                undone = &board_view->undo_stack;
            }
            break;
        case held_by::edited_text: {
            label = insert_label("T1");
            set_object_selected(label, true);
            prompt::set_dialog_responder([](QDialog* dialog) {
                auto* properties = qobject_cast<win_object_prop*>(dialog);
                if (properties == nullptr || properties->text_edit == nullptr)
                    return 0;
                properties->text_edit->setText("T2");
                properties->accept();
                return properties->result();
            });
            window->edit_properties();
            QCOMPARE(label->text.get(), QString("T2"));
            break;
        }
        }

        save_wide_glyph(window.get(), folder, '1');
        QCOMPARE(vector_font.value('1')->advance, 19);

        if (held == held_by::cut) {
            window->edit_paste();
            QVERIFY(window->operation_active);
            click_at(QPoint(0, 0));
            QVERIFY(!window->operation_active);
        } else {
            undone->undo();
        }
        switch (held) {
        case held_by::deleted: QVERIFY(sheet->components.contains(u1)); break;
        case held_by::cut:
            // Pasted under the lowest designator the project leaves free.
            QCOMPARE(sheet->components.size(), parts);
            break;
        case held_by::update_netlist: QVERIFY(board_view->find_component("U1") != nullptr); break;
        case held_by::edited_text: QCOMPARE(label->text.get(), QString("T1")); break;
        }
        QCOMPARE(stale_boxes(), QStringList());
    }

    void saved_glyph_shows_in_sheet()
    {
        QTemporaryDir folder(tarnix_test::scratch_dir() + "/font-XXXXXX");
        const restore_glyph restore('A');
        ivf_directory = folder.path();

        open(open_kind::sheet);
        object_data* label = insert_label("A");
        const QRect box_before = label->bbox;
        current_view->resize(400, 400);
        current_view->fit_rect(-20000, -80000, 80000, 20000);
        const QImage before = current_view->viewport()->grab().toImage();

        save_wide_glyph(window.get(), folder, 'A');

        const char_glyph* now = vector_font.value('A', nullptr);
        QVERIFY(now != nullptr);
        QCOMPARE(int(now->advance), 19);
        QCOMPARE(now->lines.size(), 1);
        QVERIFY(now->points.isEmpty());
        // The text is measured with the new glyph and drawn with it.
        QVERIFY(label->bbox != box_before);
        QVERIFY(label->bbox.width() > box_before.width());
        const QImage after = current_view->viewport()->grab().toImage();
        QVERIFY(after != before);
    }
};

}  // namespace

TARNIX_TEST(tst_glyph_in_sheet)
#include "tst_glyph_in_sheet.moc"
