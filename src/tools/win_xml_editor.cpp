/*
 * Opens one of the program's XML-based files in a text editor, colours it and writes it back. The
 * three open entries meet in open_file(), which fixes the file name and kind; both save entries
 * meet in write_to(), which checks the text against that kind before writing. The document's
 * modified flag is the shared state: it enables Save, marks the title and decides whether opening
 * another file or closing must first pass ask_save_xml(). Until a file has been loaded the editor
 * stays disabled.
 */
#include "tools/win_xml_editor.h"

#include "dialogs/dialog_flags.h"
#include "fileio/format.h"
#include "fileio/reader.h"
#include "fileio/writer.h"
#include "mainwindow/file_dialogs.h"
#include "model/prompt.h"
#include "mainwindow/win_find.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTextBlock>
#include <QXmlStreamReader>

// ---- Highlighter ----------------------------------------------------------------

Highlighter::Highlighter(QTextDocument* parent) : QSyntaxHighlighter(parent)
{
    // Each rule stores a copy of its format, so both formats must be complete before the first
    // rule is appended.
    keyword_format.setForeground(QBrush(Qt::darkBlue, Qt::SolidPattern));
    keyword_format.setFontWeight(QFont::Bold);
    quotation_format.setForeground(QBrush(Qt::darkGreen, Qt::SolidPattern));
    quotation_format.setFontWeight(QFont::Normal);

    static const char* const keywords[] = {
        "tarnixproject",
        "tarnixschsymbol",
        "tarnixpcbsymbol",
        "object",
        "symbol",
        "footprint",
        "node",
        "pin",
        "port",
        "pad",
        "via",
        "wire",
        "polyline",
        "polygon",
        "text",
        "rectangle",
        "ellipse",
        "ident",
        "value",
        "document",
        "power",
    };
    // The word boundaries keep "pin" from colouring part of a longer word such as "pins".
    for (const char* word : keywords) {
        rules.append({QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(word))),
                      keyword_format});
    }
    // This rule stays last: a later setFormat() replaces an earlier one, so a keyword inside
    // quotes, as in "power", ends up green and not bold.
    rules.append({QRegularExpression(QStringLiteral("\"[a-zA-Z0-9 .,\\-]*\"")), quotation_format});
}

// Blocks are coloured independently with no state carried over, so a quoted value that spans two
// lines stays uncoloured.
void Highlighter::highlightBlock(const QString& text)
{
    for (const highlighting_rule& rule : std::as_const(rules)) {
        QRegularExpressionMatchIterator matches = rule.pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            setFormat(int(match.capturedStart()), int(match.capturedLength()), rule.format);
        }
    }
}

// ---- the validity of a text -----------------------------------------------------

QString xml_text_problem(const QString& text, int kind)
{
    // Reads to the end even after the root has matched, since a missing end tag or a bad entity
    // may only show up later. A wrong root returns at once, ahead of any later error.
    QXmlStreamReader reader(text);
    bool root_seen = false;  // an empty text is an error of the reader
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && !root_seen) {
            root_seen = true;
            const QString expected = file_format::root_element(kind);
            if (reader.name() != expected) {
                return QCoreApplication::translate("win_xml_editor",
                                                   "line %1: the root element is %2, not %3")
                    .arg(reader.lineNumber())
                    .arg(reader.name().toString(), expected);
            }
        }
    }
    // A syntax error also makes atEnd() true, so the loop ends there and the line number is still
    // that of the error.
    if (reader.hasError()) {
        return QCoreApplication::translate("win_xml_editor", "line %1: %2")
            .arg(reader.lineNumber())
            .arg(reader.errorString());
    }
    return QString();
}

// ---- win_xml_editor --------------------------------------------------------------

win_xml_editor::win_xml_editor(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), editor(this)
{
    setModal(true);
    setSizeGripEnabled(true);
    setWindowTitle(tr("XML Editor"));
    // On a 1920 by 1080 screen the window cannot be made smaller than 1536 by 864.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        setMinimumSize(size.width() * 4 / 5, size.height() * 4 / 5);
    }

    editor.setEnabled(false);
    editor.setLineWrapMode(QTextEdit::NoWrap);
    QFont font = editor.document()->defaultFont();
    font.setPointSize(12);
    editor.document()->setDefaultFont(font);
    highlighter = new Highlighter(editor.document());

    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // The menus and the status bar come before the connections, which use the action pointers set
    // there.
    build_menus();
    build_status_bar();
    grid->addWidget(menu_bar, 0, 0);
    grid->addWidget(&editor, 1, 0);
    grid->addWidget(status_bar, 2, 0);

    connect(open_prj_action, &QAction::triggered, this, &win_xml_editor::file_open_prj);
    connect(open_ssf_action, &QAction::triggered, this, &win_xml_editor::file_open_ssf);
    connect(open_pff_action, &QAction::triggered, this, &win_xml_editor::file_open_pff);
    connect(save_action, &QAction::triggered, this, &win_xml_editor::file_save);
    connect(save_as_action, &QAction::triggered, this, &win_xml_editor::file_save_as);
    connect(find_action, &QAction::triggered, this, &win_xml_editor::edit_find);
    connect(exit_action, &QAction::triggered, this, &QWidget::close);
    connect(undo_action, &QAction::triggered, &editor, &QTextEdit::undo);
    connect(redo_action, &QAction::triggered, &editor, &QTextEdit::redo);
    connect(cut_action, &QAction::triggered, &editor, &QTextEdit::cut);
    connect(copy_action, &QAction::triggered, &editor, &QTextEdit::copy);
    connect(paste_action, &QAction::triggered, &editor, &QTextEdit::paste);
    connect(edit_menu, &QMenu::aboutToShow, this, &win_xml_editor::menu_edit_open);
    connect(&editor, &QTextEdit::cursorPositionChanged, this, &win_xml_editor::changed_cursor_pos);
    QTextDocument* document = editor.document();
    // The modified flag switches Save and the title mark together, so undoing back to the saved
    // text clears both without further code.
    connect(document, &QTextDocument::modificationChanged, save_action, &QAction::setEnabled);
    connect(document, &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
    connect(document, &QTextDocument::undoAvailable, undo_action, &QAction::setEnabled);
    connect(document, &QTextDocument::redoAvailable, redo_action, &QAction::setEnabled);
    connect(&editor, &QTextEdit::copyAvailable, cut_action, &QAction::setEnabled);
    connect(&editor, &QTextEdit::copyAvailable, copy_action, &QAction::setEnabled);
}

// The find dialog holds a pointer to the editor, which is a member and is destroyed before the
// base class deletes child widgets. Deleting the dialog here makes it go first; a dialog never
// opened is null, which delete accepts.
win_xml_editor::~win_xml_editor() { delete find_dialog; }

// Actions driven by a change signal start disabled, because no signal reports the initial state.
// Paste and Find need no start value: menu_edit_open() sets them each time the menu is about to
// show.
void win_xml_editor::build_menus()
{
    menu_bar = new QMenuBar(this);
    file_menu = menu_bar->addMenu(tr("&File"));
    open_prj_action = file_menu->addAction(
        QIcon(QStringLiteral(":/Resources/folder_page_white.png")), tr("Open Project"));
    open_ssf_action = file_menu->addAction(tr("Open Schematic Symbol"));
    open_pff_action = file_menu->addAction(tr("Open PCB Footprint"));
    file_menu->addSeparator();
    save_action = file_menu->addAction(QIcon(QStringLiteral(":/Resources/disk.png")), tr("Save"));
    save_action->setEnabled(false);
    save_as_action = file_menu->addAction(tr("Save &As..."));
    save_as_action->setEnabled(false);
    file_menu->addSeparator();
    exit_action = file_menu->addAction(tr("Exit"));

    edit_menu = menu_bar->addMenu(tr("&Edit"));
    undo_action =
        edit_menu->addAction(QIcon(QStringLiteral(":/Resources/arrow_undo.png")), tr("Undo"));
    undo_action->setEnabled(false);
    redo_action =
        edit_menu->addAction(QIcon(QStringLiteral(":/Resources/arrow_redo.png")), tr("Redo"));
    redo_action->setEnabled(false);
    edit_menu->addSeparator();
    cut_action = edit_menu->addAction(QIcon(QStringLiteral(":/Resources/cut.png")), tr("Cut"));
    cut_action->setEnabled(false);
    copy_action =
        edit_menu->addAction(QIcon(QStringLiteral(":/Resources/page_copy.png")), tr("Copy"));
    copy_action->setEnabled(false);
    paste_action =
        edit_menu->addAction(QIcon(QStringLiteral(":/Resources/page_paste.png")), tr("Paste"));
    edit_menu->addSeparator();
    find_action = edit_menu->addAction(QIcon(QStringLiteral(":/Resources/find.png")), tr("Find"));
}

void win_xml_editor::build_status_bar()
{
    status_bar = new QStatusBar(this);
    // A fixed width keeps the labels in place as the numbers gain or lose digits.
    const int width = 4 * status_bar->height();
    for (QLabel** label : {&row_label, &column_label}) {
        *label = new QLabel(status_bar);
        (*label)->setFixedWidth(width);
        (*label)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        (*label)->setContentsMargins(0, 0, 0, 0);
        (*label)->setMargin(0);
        status_bar->addPermanentWidget(*label);
    }
}

// Qt replaces "[*]" with the modified mark, so the placeholder must stay in the title for
// setWindowModified() to have a visible effect.
void win_xml_editor::update_title()
{
    setWindowTitle(QFileInfo(file_name).fileName() + tr("[*] - XML Editor"));
}

// The question about unsaved work comes before the file dialog, and a cancel at either point
// leaves the window as it is. The kind comes from the chosen menu entry, not from the content of
// the file.
void win_xml_editor::open_file(quint8 kind, QString (*dialog)(QWidget*))
{
    if (isWindowModified() && !ask_save_xml())
        return;
    const QString path = dialog(this);
    if (path.isEmpty())
        return;
    xml_sax_handler handler;
    if (!handler.load_into_editor(path, &editor))
        return;
    // Name and kind change only after a successful load, so after a failed one Save does not point
    // at the file that could not be read.
    file_name = path;
    file_kind = kind;
    editor.setEnabled(true);
    update_title();
    save_as_action->setEnabled(true);
    changed_cursor_pos();
}

// Kind and dialog must belong together: the kind later selects the root element that write_to()
// expects and the dialog that save_as() shows.
void win_xml_editor::file_open_prj() { open_file(file_format::project_file, open_project_dialog); }

void win_xml_editor::file_open_ssf() { open_file(file_format::symbol_file, open_symbol_dialog); }

void win_xml_editor::file_open_pff()
{
    open_file(file_format::footprint_file, open_footprint_dialog);
}

// Returns false both when the user declines to save a faulty text and when writing fails; in
// either case the undo history and the modified flag are left alone.
bool win_xml_editor::write_to(const QString& name)
{
    const QString problem = xml_text_problem(editor.toPlainText(), file_kind);
    if (!problem.isEmpty()) {
        const int answer = prompt::message_box(
            this, QMessageBox::Warning, QStringLiteral("Tarnix"),
            tr("The text cannot be read as a file of its kind (%1); the file could not be "
               "opened again. Do you want to save it anyway?")
                .arg(problem),
            {tr("&Yes"), tr("&No")}, 1, 1);
        if (answer != 0)
            return false;
    }
    xml_writer writer;
    if (!writer.write_editor_text(name, &editor))
        return false;
    // The written text starts a new history, unmodified, cursor at the start.
    editor.setPlainText(editor.toPlainText());
    // Shows the position after the reset, Row 1 and Column 1.
    changed_cursor_pos();
    return true;
}

bool win_xml_editor::save() { return !file_name.isEmpty() && write_to(file_name); }

// The kind stays that of the opened file, so the copy is held to the same root element. With no
// file opened yet the kind is 0 and nothing is saved.
bool win_xml_editor::save_as()
{
    QString name;
    switch (file_kind) {
    case file_format::project_file: name = save_project_dialog(this, file_name); break;
    case file_format::symbol_file: name = save_symbol_dialog(this, file_name); break;
    case file_format::footprint_file: name = save_footprint_dialog(this, file_name); break;
    default: return false;
    }
    if (name.isEmpty() || !write_to(name))
        return false;
    // Taken over only once the file is written; after a cancelled or failed attempt Save still
    // goes to the previous file.
    file_name = name;
    update_title();
    return true;
}

void win_xml_editor::file_save() { save(); }

void win_xml_editor::file_save_as() { save_as(); }

// The dialog is created on first use and then kept. Raising and activating it brings forward one
// that is already open behind the editor.
void win_xml_editor::edit_find()
{
    if (find_dialog == nullptr)
        find_dialog = new win_find_text(this, tool_window_flags, &editor);
    find_dialog->show();
    find_dialog->raise();
    find_dialog->activateWindow();
}

// The clipboard can change outside the program, so whether Paste is possible is asked each time
// the menu opens.
void win_xml_editor::menu_edit_open()
{
    if (!editor.isEnabled()) {
        paste_action->setEnabled(false);
        find_action->setEnabled(false);
        return;
    }
    paste_action->setEnabled(editor.canPaste());
    find_action->setEnabled(true);
}

// Qt counts blocks and positions from 0, the labels from 1. Lines are not wrapped, so a block is
// one visible row; a tab counts as one column.
void win_xml_editor::changed_cursor_pos()
{
    const QTextCursor cursor = editor.textCursor();
    row_label->setText(tr("Row") + QStringLiteral(" ") + QString::number(cursor.blockNumber() + 1));
    column_label->setText(tr("Column") + QStringLiteral(" ")
                          + QString::number(cursor.positionInBlock() + 1));
}

// Answers are button indices: 0 passes on the result of save(), so a declined or failed save means
// stay; 1 goes on without saving; 2 stays.
bool win_xml_editor::ask_save_xml()
{
    const int answer =
        prompt::message_box(this, QMessageBox::Warning, QStringLiteral("Tarnix"),
                            tr("The file %1 has been modified. Do you want to save it now?")
                                .arg(QFileInfo(file_name).fileName()),
                            {tr("&Yes"), tr("&No"), tr("&Cancel")}, 0, 1);
    if (answer == 0)
        return save();
    return answer == 1;
}

// Accepts the event directly instead of calling QDialog::closeEvent(), which closes by way of
// reject(); as reject() does nothing here, the window would then never close.
void win_xml_editor::closeEvent(QCloseEvent* event)
{
    if (!isWindowModified() || ask_save_xml())
        event->accept();
    else
        event->ignore();
}

void win_xml_editor::reject()
{
    // Escape never closes the editor.
}
