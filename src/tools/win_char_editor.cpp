/*
 * Edits one glyph file in a modal dialog around a char_editor canvas. Drawing goes through the
 * canvas' undo stack, while the width is written straight into the glyph; is_modified therefore
 * combines the stack with a comparison against saved_advance. New, open and save all end by
 * bringing file_name, untitled, saved_advance and the cleared stack into step, and new, open and
 * close first pass through ask_save_char. A save also replaces the glyph in vector_font and
 * remeasures the objects of the open documents.
 */
#include "tools/win_char_editor.h"

#include "model/documents.h"
#include "mainwindow/file_dialogs.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "canvas/myGraphicsScene.h"
#include "fileio/glyph_file.h"
#include "canvas/myGraphicsView.h"
#include "model/geometry.h"
#include "tools/char_editor.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// The code a glyph file stands for: its base name in hexadecimal, 0 when it
// is no such number.
int code_of(const QString& base_name)
{
    bool ok = false;
    // "0041" is read as hexadecimal 41 and gives 65.
    const int code = base_name.toInt(&ok, 16);
    return ok ? code : 0;
}

}  // namespace

win_char_editor::win_char_editor(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setModal(true);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // Made before the menus and the panel: build_menus connects to its undo stack and
    // build_side_panel places it in the layout.
    canvas = new char_editor(this);
    build_menus(grid);
    build_side_panel(grid);

    untitled = true;
    file_name = QStringLiteral("New");
    update_title();

    escape_action = new QAction(this);
    // Escape is taken as a shortcut of its own, so that it drops a started segment instead of
    // closing the dialog.
    escape_action->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(escape_action);
    connect(escape_action, &QAction::triggered, this, &win_char_editor::actions_escape);
}

void win_char_editor::build_menus(QGridLayout* grid)
{
    menu_bar = new QMenuBar(this);
    file_menu = menu_bar->addMenu(tr("&File"));
    new_action = file_menu->addAction(tr("New"));
    file_menu->addSeparator();
    open_action = file_menu->addAction(tr("Open"));
    file_menu->addSeparator();
    save_action = file_menu->addAction(tr("Save"));
    save_action->setEnabled(false);
    save_as_action = file_menu->addAction(tr("Save &As..."));
    file_menu->addSeparator();
    exit_action = file_menu->addAction(tr("Exit"));

    edit_menu = menu_bar->addMenu(tr("&Edit"));
    undo_action = edit_menu->addAction(tr("Undo"));
    undo_action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    undo_action->setEnabled(false);
    redo_action = edit_menu->addAction(tr("Redo"));
    redo_action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));
    redo_action->setEnabled(false);
    grid->addWidget(menu_bar, 0, 0);

    connect(&canvas->undo_stack, &QUndoStack::canUndoChanged, this,
            &win_char_editor::edit_can_undo_changed);
    connect(&canvas->undo_stack, &QUndoStack::canRedoChanged, this,
            &win_char_editor::edit_can_redo_changed);
    // Save is enabled as the menu opens, because a change of width alters the modified state
    // without a signal from the undo stack.
    connect(file_menu, &QMenu::aboutToShow, this, &win_char_editor::menu_file_open);
    connect(new_action, &QAction::triggered, this, &win_char_editor::file_new);
    connect(open_action, &QAction::triggered, this, &win_char_editor::file_open);
    connect(save_action, &QAction::triggered, this, &win_char_editor::file_save);
    connect(save_as_action, &QAction::triggered, this, &win_char_editor::file_save_as);
    connect(undo_action, &QAction::triggered, this, &win_char_editor::edit_undo);
    connect(redo_action, &QAction::triggered, this, &win_char_editor::edit_redo);
    // Goes through close(), so Exit asks the same question as the window's close button.
    connect(exit_action, &QAction::triggered, this, &QWidget::close);
}

void win_char_editor::build_side_panel(QGridLayout* grid)
{
    auto* panel = new QGridLayout;
    panel->setSpacing(6);
    panel->setContentsMargins(8, 8, 8, 8);
    // The empty row 3 takes the spare height and keeps the three groups together at the top,
    // beside the canvas that spans all rows.
    panel->setRowStretch(3, 1);
    grid->addLayout(panel, 1, 0);

    auto* mode_group = new QGroupBox(tr("Mode"), this);
    auto* mode_grid = new QGridLayout(mode_group);
    mode_grid->setColumnStretch(1, 1);
    mode_icon = new QLabel(mode_group);
    mode_icon->setPixmap(QPixmap(QStringLiteral(":/Resources/mode_draw.png")));
    draw_button = new QRadioButton(tr("Draw mode"), mode_group);
    draw_button->setChecked(true);
    erase_button = new QRadioButton(tr("Erase mode"), mode_group);
    mode_grid->addWidget(mode_icon, 0, 0, 2, 1);
    mode_grid->addWidget(draw_button, 0, 1);
    mode_grid->addWidget(erase_button, 1, 1);
    panel->addWidget(mode_group, 0, 0);

    auto* properties = new QGroupBox(tr("Properties"), this);
    auto* properties_grid = new QGridLayout(properties);
    width_caption = new QLabel(tr("Char width:"), properties);
    width_list = new QComboBox(properties);
    // The entry at index i stands for the width i + 1; char_width_changed and show_width both
    // convert with this rule.
    for (int width = 1; width <= 20; ++width)
        width_list->addItem(QString::number(width));
    properties_grid->addWidget(width_caption, 0, 0);
    properties_grid->addWidget(width_list, 0, 1);
    panel->addWidget(properties, 1, 0);

    auto* background_group = new QGroupBox(tr("Background Char"), this);
    auto* background_grid = new QGridLayout(background_group);
    background_check = new QCheckBox(tr("Show this char in the background:"), background_group);
    background_list = new QComboBox(background_group);
    background_list->setEnabled(false);
    background_grid->addWidget(background_check, 0, 0, 1, 2);
    background_grid->addWidget(background_list, 1, 1);
    panel->addWidget(background_group, 2, 0);

    auto* character = new QGroupBox(tr("Character"), this);
    auto* character_grid = new QGridLayout(character);
    character_grid->addWidget(canvas, 0, 0);
    panel->addWidget(character, 0, 1, -1, 1);

    connect(erase_button, &QRadioButton::toggled, this, &win_char_editor::set_tool_erase);
    connect(draw_button, &QRadioButton::toggled, this, &win_char_editor::set_tool_draw);
    // Connected first, so that selecting "11" sets the glyph's width.
    connect(width_list, &QComboBox::currentIndexChanged, this,
            &win_char_editor::char_width_changed);
    // Filling the list left index 0 selected, so this is a real change and emits the signal: the
    // glyph gets an advance of 11.
    width_list->setCurrentIndex(10);
    connect(background_check, &QCheckBox::stateChanged, this, &win_char_editor::background_on_off);
    // Filled before it is connected: nothing is read at start.
    fill_background_chars();
    connect(background_list, &QComboBox::currentIndexChanged, this,
            &win_char_editor::background_changed);
}

// Lists the files whose base name has four characters, whatever their extension. An entry is the
// character, two spaces and the base name, so "0041.chr" becomes "A  0041". background_changed
// cuts off exactly those three leading characters, so the two must change together.
void win_char_editor::fill_background_chars()
{
    background_list->clear();
    const QFileInfoList entries = QDir(ivf_directory).entryInfoList();
    for (const QFileInfo& entry : entries) {
        const QString base = entry.completeBaseName();
        if (!entry.isFile() || base.size() != 4)
            continue;
        background_list->addItem(QString(QChar(code_of(base))) + QStringLiteral("  ") + base);
    }
}

void win_char_editor::apply_mode()
{
    // Both buttons report a change of mode; the checked one decides.
    const bool erase = erase_button->isChecked();
    mode_icon->setPixmap(QPixmap(erase ? QStringLiteral(":/Resources/mode_erase.png")
                                       : QStringLiteral(":/Resources/mode_draw.png")));
    canvas->tool = erase ? 'E' : 'D';
    // A segment begun before the switch is dropped; otherwise the next press in draw mode would
    // finish it from the old start cell.
    canvas->segment_started = false;
    canvas->hover_segment = -1;
    canvas->request_repaint();
}

void win_char_editor::set_tool_draw(bool) { apply_mode(); }

void win_char_editor::set_tool_erase(bool) { apply_mode(); }

void win_char_editor::actions_escape()
{
    // A started segment is not yet on the undo stack, so forgetting its start is enough to cancel
    // it.
    canvas->segment_started = false;
    canvas->request_repaint();
}

void win_char_editor::char_width_changed(int index)
{
    if (index < 0)
        return;  // no entry shown: the glyph keeps its own width
    // Written directly and not as an undo command, so Undo does not bring back an earlier width.
    // Index 10 gives 11, and the highest entry gives 20.
    canvas->glyph.advance = static_cast<qint8>(index + 1);
    canvas->repaint();
    update_modified();
}

// Shows the glyph's advance in the list without altering it. An advance of 25 has no entry and
// selects -1, which char_width_changed ignores, so the glyph keeps its 25.
void win_char_editor::show_width()
{
    const int advance = canvas->glyph.advance;
    width_list->setCurrentIndex(advance >= 1 && advance <= width_list->count() ? advance - 1 : -1);
}

void win_char_editor::edit_undo() { canvas->undo_stack.undo(); }

void win_char_editor::edit_redo() { canvas->undo_stack.redo(); }

bool win_char_editor::is_modified() const
{
    // Works because new, open and save clear the stack, so an empty undo history means the lists
    // are as they were then. With a saved advance of 11, choosing 12 counts as modified and going
    // back to 11 does not.
    return canvas->undo_stack.canUndo() || canvas->glyph.advance != saved_advance;
}

void win_char_editor::update_modified() { setWindowModified(is_modified()); }

void win_char_editor::update_title()
{
    // Qt shows the [*] as an asterisk only while windowModified is set, so the title needs no
    // rebuilding after an edit.
    setWindowTitle(QFileInfo(file_name).completeBaseName() + tr("[*] - Char Editor"));
}

// The stack emits this only when canUndo flips, which is also when the part of is_modified that
// depends on the stack can change.
void win_char_editor::edit_can_undo_changed(bool)
{
    undo_action->setEnabled(canvas->undo_stack.canUndo());
    update_modified();
}

void win_char_editor::edit_can_redo_changed(bool)
{
    redo_action->setEnabled(canvas->undo_stack.canRedo());
}

void win_char_editor::menu_file_open() { save_action->setEnabled(is_modified() && !untitled); }

void win_char_editor::background_changed(int index)
{
    // With index -1 the text is empty and the background stays as it is. Otherwise the part after
    // the third character is the base name of the file to read.
    const QString text = background_list->itemText(index);
    if (text.isEmpty())
        return;
    const QString path = ivf_directory + QStringLiteral("/") + text.mid(3) + QStringLiteral(".chr");
    if (read_char_file(main_window, path, canvas->background, true))
        canvas->request_repaint();
}

void win_char_editor::background_on_off(int)
{
    const bool shown = background_check->isChecked();
    background_list->setEnabled(shown);
    if (shown) {
        // Called directly because ticking the box does not change the list's index, so no signal
        // would load the glyph.
        background_changed(background_list->currentIndex());
    } else {
        // The canvas paints its background glyph unconditionally, so emptying the lists is what
        // hides it.
        canvas->background.lines.clear();
        canvas->background.points.clear();
    }
    canvas->request_repaint();
}

void win_char_editor::file_new()
{
    if (!ask_save_char())
        return;
    canvas->glyph.points.clear();
    canvas->glyph.lines.clear();
    // The old commands name positions in lists that are now empty, so they must not remain
    // available to Undo.
    canvas->undo_stack.clear();
    canvas->clear_hover();
    file_name = QStringLiteral("New");
    untitled = true;
    // Set before the list changes, since its signal runs update_modified, which compares against
    // this value.
    saved_advance = 11;
    update_title();
    width_list->setCurrentIndex(10);
    // setCurrentIndex emits nothing when index 10 is already selected, so the advance is also set
    // here.
    canvas->glyph.advance = 11;
    update_modified();
    save_action->setEnabled(false);
    canvas->request_repaint();
}

void win_char_editor::file_open()
{
    if (!ask_save_char())
        return;
    const QString path = open_char_dialog(this);
    if (path.isEmpty())
        return;
    // After a failed read the name, the saved advance and the undo stack stay as they were.
    if (!read_char_file(main_window, path, canvas->glyph, true))
        return;
    canvas->clear_hover();
    file_name = path;
    untitled = false;
    // Taken from the file just read, before show_width, whose signal already compares with it.
    saved_advance = canvas->glyph.advance;
    update_title();
    show_width();
    // Undoing a command made for the previous glyph would change the one just opened.
    canvas->undo_stack.clear();
    update_modified();
    canvas->request_repaint();
}

// Writes the file first and touches nothing else when that fails, so the glyph still counts as
// modified and ask_save_char stops whatever was about to replace it. After a successful write it
// updates the saved state, the background list, the font and the open documents, in that order.
bool win_char_editor::save_char(const QString& name)
{
    if (!write_char_file(main_window, name, canvas->glyph))
        return false;
    file_name = name;
    untitled = false;
    update_title();
    canvas->undo_stack.clear();
    saved_advance = canvas->glyph.advance;
    update_modified();

    // Refilling the list must not read every glyph file it passes over.
    const QString shown = background_list->currentText();
    {
        const QSignalBlocker blocker(background_list);
        fill_background_chars();
        // When the earlier entry is gone, findText gives -1 and the list shows no selection; the
        // call after this block then finds an empty text and reads no file.
        background_list->setCurrentIndex(
            background_list->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    // The file just written may be the one shown in the background, so a ticked box reads it once
    // more.
    background_on_off(background_check->checkState());

    const int code = code_of(QFileInfo(name).completeBaseName());
    // The font gets its own copy, since the canvas goes on editing its glyph after the save.
    auto* stored = new char_glyph;
    stored->code = code;
    stored->advance = canvas->glyph.advance;
    stored->lines = canvas->glyph.lines;
    stored->points = canvas->glyph.points;
    // The font holds plain pointers and insert would only overwrite the old one, so the former
    // glyph is freed first. For a new code the value is null, and deleting null does nothing.
    delete vector_font.value(code, nullptr);
    vector_font.insert(code, stored);
    vector_font_changed();
    // Open documents show the new glyph at once, their text boxes measured
    // with it.  Each is measured as the current document, since sheets lay
    // their texts out otherwise than boards.  What the undo stacks and the
    // clipboard hold is measured when it comes back into a document.
    vector_font_edited = true;
    for (myGraphicsView* view : std::as_const(graphic_views)) {
        // A view without a scene has no objects to measure and is only repainted.
        if (view->doc_scene != nullptr) {
            const as_current_view measured_as(view);
            for (object_data* object : std::as_const(view->doc_scene->objects()))
                update_object_geometry(object);
        }
        view->viewport()->update();
    }
    return true;
}

// Returns false for an untitled glyph, which has no path to write to; ask_save_char sends that
// case to save_as.
bool win_char_editor::save() { return !untitled && save_char(file_name); }

bool win_char_editor::save_as()
{
    const QString name = save_char_dialog(this, untitled ? QString() : file_name);
    // An empty name means no file was chosen and counts as not saved, just like a failed write.
    return !name.isEmpty() && save_char(name);
}

void win_char_editor::file_save() { save(); }

void win_char_editor::file_save_as() { save_as(); }

// True means the caller may discard the current glyph. That holds when nothing is modified, after
// "No", and after "Yes" if the save succeeded; "Cancel", a file dialog left without a name or a
// failed write gives false.
bool win_char_editor::ask_save_char()
{
    if (!is_modified())
        return true;
    const int answer =
        prompt::message_box(this, QMessageBox::Warning, QStringLiteral("Tarnix"),
                            tr("The char has been modified. Do you want to save it now?"),
                            {tr("&Yes"), tr("&No"), tr("&Cancel")}, 0, 1);
    if (answer == 0)
        return untitled ? save_as() : save();
    return answer == 1;
}

void win_char_editor::closeEvent(QCloseEvent* event)
{
    if (ask_save_char())
        event->accept();
    else
        event->ignore();
}

// QDialog calls reject for Escape, and its own version would hide the dialog without passing
// through closeEvent and the question about saving.
void win_char_editor::reject()
{
    // Escape only cancels a started segment.
}
