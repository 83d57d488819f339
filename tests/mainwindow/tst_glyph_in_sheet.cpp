// A glyph saved in the glyph editor is the one the texts of an open sheet
// use from then on: drawn with it and measured with it.
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_flags.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/vector_font.h"
#include "tools/char_editor.h"
#include "tools/win_char_editor.h"

#include <QComboBox>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace window_test;

namespace {

class tst_glyph_in_sheet : public QObject, protected window_fixture {
    Q_OBJECT

private slots:
    void init() { start_window(); }
    void cleanup() { stop_window(); }

    void saved_glyph_shows_in_sheet()
    {
        QTemporaryDir folder(tarnix_test::scratch_dir() + "/font-XXXXXX");
        // The font folder and the font's own 'A' are put back at the end.
        struct restore {
            QString ivf = ivf_directory;
            const char_glyph* own = vector_font.value('A', nullptr);
            char_glyph original = own ? *own : char_glyph();
            ~restore()
            {
                delete vector_font.take('A');
                if (own != nullptr)
                    vector_font.insert('A', new char_glyph(original));
                vector_font_changed();
                ivf_directory = ivf;
            }
        } restore;
        ivf_directory = folder.path();

        open(open_kind::sheet);
        auto* label = new object_data(object_type::text);
        label->layerfrom = label->layerto = 0;
        label->point1 = QPoint(0, 0);
        label->text = "A";
        label->textposition = 'R';
        label->text_height = 100;
        label->penwidth = 500;
        insert_object(label);
        const QRect box_before = label->bbox;
        current_view->resize(400, 400);
        current_view->fit_rect(-20000, -80000, 80000, 20000);
        const QImage before = current_view->viewport()->grab().toImage();

        {
            win_char_editor editor(window.get(), modal_dialog_flags);
            // One wide stroke along the baseline, advance 19.
            editor.width_list->setCurrentIndex(18);
            char_editor* canvas = editor.canvas;
            canvas->undo_stack.push(new char_draw_line({0, 0}, {18, 0}, canvas));
            prompt::set_file_responder(
                [&](const prompt::file_request&) { return folder.filePath("0041.chr"); });
            editor.file_save_as();
        }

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
