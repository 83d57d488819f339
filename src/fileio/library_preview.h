// The hidden document into which symbol and footprint files are read
// without opening them as the current file: for the pictures of the library
// browser, the footprint fit checks and the footprints that "Update Netlist"
// adds to the board.  The part read stays in it until the next load.
#pragma once

#include <QSize>
#include <QString>

class QLabel;
class myGraphicsScene;
class myGraphicsView;

class library_preview {
public:
    // Builds the hidden 300 x 300 view and its scene.
    library_preview();
    ~library_preview();
    library_preview(const library_preview&) = delete;
    library_preview& operator=(const library_preview&) = delete;

    static QSize preview_size() { return QSize(300, 300); }

    // Empties the preview and reads the library file into it (reader mode 1)
    // with file_type set to `type` and the view's kind set by `is_schematic`.
    // current_view, current_scene and file_type are the same afterwards as
    // before, whatever the outcome.  An empty name gives false and no message.
    // Leaves the view's updates off.
    bool load(const QString& file_name, int type, bool is_schematic);
    // As load, then puts a picture of the view into the label (an empty
    // picture when the read failed).
    bool render(const QString& file_name, QLabel* label, int type, bool is_schematic);

    myGraphicsScene* library_preview_scene = nullptr;
    myGraphicsView* library_preview_view = nullptr;

private:
    bool read(const QString& file_name, int type, bool is_schematic);
};

// The program's one preview, created by the main window at start-up (null
// before).  It lives until the application object goes.
extern library_preview* preview_loader;
void create_library_preview();
