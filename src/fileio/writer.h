// The writer of projects, symbol files and footprint files.
//
// xml_writer is built on the caller's stack for one save.  It builds the
// XML text of the open file in memory (a large one goes to be compressed in
// pieces as it is written), compresses it into the file container and
// replaces the file in one step through the checked save
// (fileio/checked_save.h).  A save that fails for any reason leaves the old file as
// it was and says so in "Cannot write file %1:\n%2.".
#pragma once

#include <QByteArray>
#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

namespace container {
class block_writer;
}
class myGraphicsView;
class myGraphicsScene;
class QTextEdit;
struct object_data;
struct node_data;
struct component_data;

// The document being written: its view decides the board-only attributes
// and numbers the nodes, its scene gives the object order.
struct write_target_state {
    myGraphicsView* view = nullptr;
    myGraphicsScene* scene = nullptr;
};

extern write_target_state write_target;

// Position of the node in the list, -1 when it is not in it.
int node_index(const QList<node_data*>& list, const node_data* node);

class xml_writer {
public:
    xml_writer();
    ~xml_writer();
    xml_writer(const xml_writer&) = delete;
    xml_writer& operator=(const xml_writer&) = delete;

    // Writes the open file of the given file type (1 project, 2 symbol file,
    // 3 footprint file; any other type writes the declaration alone) with the
    // version text on its root.  True when the file was written.
    bool write_file(const QString& file_name, int file_type, const QString& version);
    // For the XML editor: stores the editor's plain text, unchanged, in the
    // container.
    bool write_editor_text(const QString& file_name, QTextEdit* editor);

    // The root element and everything under it.
    void write_project();
    // A symbol file (type 2) or footprint file (type 3): the part being
    // edited in current_view.
    void write_part_file(int part_file_type);
    // One document element for the main window's tab of that index.
    void write_document(int tab_index);
    // One node element per node of the target view.
    void write_nodes();
    void write_object(const object_data* object);
    // One symbol or footprint element with its children.
    void write_component(const component_data* component);

private:
    // Sets write_target and numbers its nodes.
    void set_target(myGraphicsView* view, myGraphicsScene* scene);
    // A generous guess of the size of the text, so that the output buffer
    // of a small file is reserved once.
    qsizetype expected_size() const;
    // A line in parts: its indentation and "<" with the element name, the
    // attributes, then the end of an element with children (">") or of one
    // without (" />"), each with the line feed.
    void begin_tag(QLatin1String element);
    void add_attribute(const char* name, QStringView value);
    void add_attribute(const char* name, qint64 value);
    void end_tag();
    void end_empty_tag();
    // The line closing the element.
    void closing_tag(QLatin1String element);
    // Hands the output buffer over to be compressed while the text goes on,
    // once it holds a piece's worth.
    void hand_over_piece();
    // Compresses the output buffer and replaces the file through the checked
    // save; false after a message.
    bool store();
    bool fail(const QString& reason);
    // Refuses the save (the first reason given is kept) because what names
    // a record with a value the reader would refuse.
    void refuse(const QString& what);

    QString version;
    qint8 depth = 0;
    QString file_name;
    // The text of the file as UTF-8, built in place: all of it, or what
    // follows the pieces handed over.
    QByteArray output_buffer;
    std::unique_ptr<container::block_writer> pieces;
    int type = 0;
    // Position of every node of write_target's view in its node list.
    QHash<const node_data*, int> node_numbers;
    // Why the text cannot be written (empty while it can).
    QString refusal;
};
