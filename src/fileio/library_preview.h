// The hidden document into which symbol and footprint files are read
// without opening them as the current file: for the pictures of the library
// browser, the footprint fit checks and the footprints that "Update Netlist"
// adds to the board.  The part read stays in it until the next load.
#pragma once

#include <QHash>
#include <QList>
#include <QSize>
#include <QString>

class QLabel;
class myGraphicsScene;
class myGraphicsView;
struct component_data;
struct node_data;
struct object_data;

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

    // What every load does first: the view's kind set by `is_schematic`,
    // its updates off, every object, component and node of the preview
    // gone.
    void empty(bool is_schematic);

    myGraphicsScene* library_preview_scene = nullptr;
    myGraphicsView* library_preview_view = nullptr;

private:
    bool read(const QString& file_name, int type, bool is_schematic);
};

// Loads into the preview for one operation that needs the same library
// files again and again ("Update Netlist" fetches a footprint per part).
// Each file, known by its cleaned path, file type and kind, is read once
// through library_preview::load, and a copy of what the read left in the
// preview is kept; a later load of it empties the preview and puts a fresh
// copy there instead of reading the file: the same records, field for
// field, in the same lists and order (only the view's zoom stays as the
// last read left it).  A failed read is not kept: it is read, and reports,
// again.  Nothing outlives the object, so every operation sees the library
// as it is when it runs.
class library_load_cache {
public:
    explicit library_load_cache(library_preview* preview) : preview_(preview) {}
    // Frees the kept copies.
    ~library_load_cache();
    library_load_cache(const library_load_cache&) = delete;
    library_load_cache& operator=(const library_load_cache&) = delete;

    // As library_preview::load.
    bool load(const QString& file_name, int type, bool is_schematic);

    // The records of one preview document, owned by whoever holds them.
    struct document {
        QList<object_data*> objects;  // scene order
        QList<node_data*> nodes;
        QList<component_data*> components;
    };
    // A copy of the records with every link between them (owners, members,
    // end nodes, terminals, wires) leading to the copies; links to records
    // outside the lists become null, counterparts too.
    static document copy_of(const QList<object_data*>& objects, const QList<node_data*>& nodes,
                            const QList<component_data*>& components);

private:
    library_preview* preview_;
    QHash<QString, document> kept_;
};

// The program's one preview, created by the main window at start-up (null
// before).  It lives until the application object goes.
extern library_preview* preview_loader;
void create_library_preview();
