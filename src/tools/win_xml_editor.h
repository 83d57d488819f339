// The raw XML editor of the program's own files: a project (.tnx), a
// schematic symbol file (.ssf) or a PCB footprint file (.pff) is shown as
// the XML text inside its compressed container, coloured, edited freely and
// written back in the same container.
//
// Before a text is written it is read as XML: a text that is not well formed
// or whose root element is not the one of the file's kind could not be
// opened again, so the user is asked first.  No question lets the text go
// unsaved: "&Yes" followed by a save that did not happen keeps the window.
#pragma once

#include <QDialog>
#include <QRegularExpression>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QVector>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class win_find_text;

// Keywords (the root, part, node and object element names) in bold dark
// blue, quoted values of letters, digits, spaces, commas, hyphens and full
// stops in dark green.
class Highlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit Highlighter(QTextDocument* parent);

    struct highlighting_rule {
        QRegularExpression pattern;
        QTextCharFormat format;
    };
    QVector<highlighting_rule> rules;
    QTextCharFormat keyword_format;
    QTextCharFormat quotation_format;

protected:
    void highlightBlock(const QString& text) override;
};

// Empty when the text reads as a well-formed XML document whose root element
// is the one of the file kind (1 project, 2 schematic symbol file, 3 PCB
// footprint file); otherwise what is wrong, with its line.
QString xml_text_problem(const QString& text, int kind);

class win_xml_editor : public QDialog {
    Q_OBJECT
public:
    win_xml_editor(QWidget* parent, Qt::WindowFlags flags);
    ~win_xml_editor() override;

    // The save question of a modified text; true to go on, false to stay.
    bool ask_save_xml();

    QTextEdit editor;
    Highlighter* highlighter = nullptr;
    QString file_name;
    quint8 file_kind = 0;
    QMenuBar* menu_bar = nullptr;
    QMenu* file_menu = nullptr;
    QMenu* edit_menu = nullptr;
    QAction* open_prj_action = nullptr;
    QAction* open_ssf_action = nullptr;
    QAction* open_pff_action = nullptr;
    QAction* save_action = nullptr;
    QAction* save_as_action = nullptr;
    QAction* exit_action = nullptr;
    QAction* undo_action = nullptr;
    QAction* redo_action = nullptr;
    QAction* cut_action = nullptr;
    QAction* copy_action = nullptr;
    QAction* paste_action = nullptr;
    QAction* find_action = nullptr;
    QStatusBar* status_bar = nullptr;
    QLabel* row_label = nullptr;
    QLabel* column_label = nullptr;
    win_find_text* find_dialog = nullptr;

public slots:
    void file_open_prj();
    void file_open_ssf();
    void file_open_pff();
    void file_save();
    void file_save_as();
    void edit_find();
    void menu_edit_open();
    void changed_cursor_pos();

protected:
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;

private:
    void build_menus();
    void build_status_bar();
    void open_file(quint8 kind, QString (*dialog)(QWidget*));
    // Writes the text to the file after the validity question; true when it
    // was written.
    bool write_to(const QString& name);
    bool save();
    bool save_as();
    void update_title();
};
