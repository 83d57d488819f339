// The glyph editor: one glyph file of the stroke font (".chr") is created,
// opened, drawn on the canvas and saved; a saved glyph goes into the live
// font at once, under the code its file name gives, so texts drawn from then
// on use it.
//
// The window is modified while the canvas' history can undo or the advance
// width differs from the one last loaded, saved or started with.  No
// question lets work go unsaved: "&Yes" followed by a cancelled or failed
// save keeps the window as it is.
#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QMenu;
class QMenuBar;
class QRadioButton;
class char_editor;

class win_char_editor : public QDialog {
    Q_OBJECT
public:
    win_char_editor(QWidget* parent, Qt::WindowFlags flags);

    // Lists the glyph files of ivf_directory with a four-character base name
    // as "<character>  <base name>".
    void fill_background_chars();
    // Writes the glyph to the file and takes the file as the window's; true
    // when it was written.
    bool save_char(const QString& name);
    // The save question of a modified glyph; true to go on, false to stay.
    bool ask_save_char();
    bool is_modified() const;

    char_editor* canvas = nullptr;
    QLabel* mode_icon = nullptr;
    QRadioButton* draw_button = nullptr;
    QRadioButton* erase_button = nullptr;
    QLabel* width_caption = nullptr;
    QComboBox* width_list = nullptr;
    QCheckBox* background_check = nullptr;
    QComboBox* background_list = nullptr;
    QMenuBar* menu_bar = nullptr;
    QMenu* file_menu = nullptr;
    QMenu* edit_menu = nullptr;
    QAction* new_action = nullptr;
    QAction* open_action = nullptr;
    QAction* save_action = nullptr;
    QAction* save_as_action = nullptr;
    QAction* exit_action = nullptr;
    QAction* undo_action = nullptr;
    QAction* redo_action = nullptr;
    bool untitled = true;
    QAction* escape_action = nullptr;
    QString file_name;

public slots:
    void set_tool_erase(bool flag);
    void set_tool_draw(bool flag);
    void file_new();
    void file_open();
    void file_save();
    void file_save_as();
    void edit_undo();
    void edit_redo();
    void menu_file_open();
    void edit_can_undo_changed(bool new_value);
    void edit_can_redo_changed(bool new_value);
    void background_on_off(int state);
    void background_changed(int index);
    void actions_escape();
    void char_width_changed(int index);

protected:
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;

private:
    void build_menus(QGridLayout* grid);
    void build_side_panel(QGridLayout* grid);
    void apply_mode();
    void update_title();
    void update_modified();
    // Selects the width entry of the glyph's advance width (none for a width
    // the list does not offer, which the glyph then keeps).
    void show_width();
    bool save();
    bool save_as();

    // The advance width the glyph had when it was last started, opened or
    // saved.
    int saved_advance = 11;
};
