/*
 * Writes Gerber files of the current scene, either one for each layer chosen or, in
 * board-and-drills mode, a single one. The mode is fixed at construction and decides whether a
 * layer list is shown, which name is proposed and how the writer is set up. On OK, targets turns
 * the fields and the view's layer flags into pairs of path and layer, and accept checks these
 * paths and then writes each file through write_layer.
 */
#include "outputs/win_gerber.h"

#include "dialogs/dialog_buttons.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/my_layers.h"
#include "model/documents.h"
#include "model/tables.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTextStream>

win_gerber::win_gerber(QWidget* parent, Qt::WindowFlags flags, quint8 board_and_drills_mode)
    : QDialog(parent, flags), board_and_drills(board_and_drills_mode),
      writer(board_and_drills_mode != 0)
{
    setWindowTitle(board_and_drills ? tr("Board and Drills") : tr("Gerber"));
    setModal(true);
    auto* grid = outer_layout(new QGridLayout(this));
    int row = 0;
    if (!board_and_drills) {
        layer_list = new My_Layers;
        layer_list->layer_table_mode = 'G';
        layer_list->fill_layer_table();
        layer_list->apply_height_rule();
        grid->addWidget(layer_list, row++, 0);
    }
    grid->addWidget(build_options(), row++, 0);
    grid->addLayout(build_buttons(), row, 0);
}

QGroupBox* win_gerber::build_options()
{
    output_fields fields;
    QGroupBox* group =
        board_and_drills
            ? build_output_options(this, tr("Enter Filename:"),
                                   open_file_root_name() + "_board_and_drills", fields)
            : build_output_options(this, tr("Enter Root Filename:"), open_file_root_name(), fields);
    name_edit = fields.name_edit;
    directory_edit = fields.directory_edit;
    return group;
}

QHBoxLayout* win_gerber::build_buttons() { return build_ok_cancel_row(this); }

void win_gerber::change_directory() { choose_output_directory(this, directory_edit); }

QList<QPair<QString, int>> win_gerber::targets() const
{
    QList<QPair<QString, int>> files;
    // With directory /out and name main, the single file is /out/main.gbr. In the other mode each
    // layer from board to help, both included, whose gerber flag is set adds an underscore and its
    // layer_key to the name.
    const QString start = directory_edit->text() + "/" + name_edit->text();
    if (board_and_drills) {
        files.append({start + ".gbr", layer_rows::board});
        return files;
    }
    for (int layer = layer_rows::board; layer <= layer_rows::help; ++layer) {
        if (current_view->layer_flags[layer].gerber)
            files.append({start + "_" + layer_key(layer) + ".gbr", layer});
    }
    return files;
}

void win_gerber::write_layer(QTextStream* stream, int layer)
{
    writer.write_layer(stream, current_scene->objects(), layer);
}

void win_gerber::accept()
{
    const QList<QPair<QString, int>> files = targets();
    // With no layer chosen the dialog closes as accepted, before the fields are checked, and
    // writes nothing. The board-and-drills mode does not get here, as it has one target.
    if (files.isEmpty()) {
        QDialog::accept();
        return;
    }
    if (!output_fields_filled(this, {name_edit, directory_edit}))
        return;
    // One question covers all files, and it is asked before the first is written, so declining
    // leaves the existing ones as they were and the dialog open.
    const bool any_exists = std::any_of(
        files.begin(), files.end(), [](const auto& file) { return QFileInfo::exists(file.first); });
    if (any_exists && !confirm_output(this, tr("File already exists. Overwrite?")))
        return;
    for (const auto& file : files) {
        QString text;
        QTextStream stream(&text);
        write_layer(&stream, file.second);
        stream.flush();
        write_output_file(file.first, text.toUtf8());
    }
    QDialog::accept();
}
