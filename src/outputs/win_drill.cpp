/*
 * Asks for a root name and a directory and writes the current scene's drill files, one for each
 * layer pair found. The work is done in accept: it checks the fields, removes the old
 * top-to-bottom file after a question, lets the writer collect the pairs and builds each file in
 * memory before saving it. File names are read from the two line edits at that moment, so they
 * follow what the user typed.
 */
#include "outputs/win_drill.h"

#include "dialogs/dialog_buttons.h"
#include "canvas/myGraphicsScene.h"
#include "model/documents.h"
#include "model/tables.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTextStream>

win_drill::win_drill(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Drill"));
    setModal(true);
    auto* grid = outer_layout(new QGridLayout(this));
    grid->addWidget(build_options(), 0, 0);
    grid->addLayout(build_buttons(), 1, 0);
}

QGroupBox* win_drill::build_options()
{
    output_fields fields;
    QGroupBox* group =
        build_output_options(this, tr("Enter Root Filename:"), open_file_root_name(), fields);
    name_edit = fields.name_edit;
    directory_edit = fields.directory_edit;
    return group;
}

QHBoxLayout* win_drill::build_buttons() { return build_ok_cancel_row(this); }

void win_drill::change_directory() { choose_output_directory(this, directory_edit); }

QString win_drill::drill_file_name(int first, int last) const
{
    return drill_writer::drill_file_name(directory_edit->text(), name_edit->text(), first, last);
}

void win_drill::write_drill_file(QTextStream* stream, int first, int last)
{
    writer.write_drill_file(stream, current_scene->objects(), first, last);
}

void win_drill::accept()
{
    if (!output_fields_filled(this, {name_edit, directory_edit}))
        return;
    const QString previous = drill_file_name(layer_rows::copper_top, layer_rows::copper_bottom);
    if (QFile::exists(previous)) {
        if (!confirm_output(this, tr("All %1 previous drill file(s) will be deleted. Proceed?")
                                      .arg(QStringLiteral("1"))))
            return;
        // Without this the old file would stay beside the new ones when the board no longer has a
        // top-to-bottom pair.
        QFile::remove(previous);
    }
    writer.collect_layer_pairs(current_scene->objects());
    for (const int pair : std::as_const(writer.layer_pairs)) {
        // A pair holds both layers in one number, first * 256 + last: 258 gives first 1 and last
        // 2.
        const int first = pair / 256;
        const int last = pair % 256;
        QString text;
        QTextStream stream(&text);
        write_drill_file(&stream, first, last);
        // The stream buffers its output, so text may lack the end until it is flushed.
        stream.flush();
        write_output_file(drill_file_name(first, last), text.toUtf8());
    }
    QDialog::accept();
}
