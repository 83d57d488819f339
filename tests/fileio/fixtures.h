// Documents for the reader and writer tests, built in the main window the
// way the editor would hold them, and helpers to move XML text in and out
// of the file container.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class win_main;
struct object_data;
struct node_data;
struct component_data;
namespace prompt {
struct message;
}

namespace fixtures {

// The main window the tests read into (main_window points to it while it
// lives).  Builds it on first use; the tables, fonts and factory style are
// then in place.
win_main* window();
// Destroys the window (end of a test class).
void drop_window();

// Closes every document, restores the factory style and sets file_type 0.
void reset();

// The three fixture files, built as documents in the main window (after a
// reset):
//   project: two sheets, the board and a text document, with every object
//            type, components on both sides, texts with markup characters,
//            tabs and line feeds, non-ASCII titles and a fractional pen width;
//   symbol:  a symbol file with pins, shapes, ident, value and devices;
//   footprint: a footprint file with pads of every shape, silk, ident, value.
void build_project();
void build_symbol_file();
void build_footprint_file();
// Builds the fixture of that name ("project", "symbol", "footprint") and
// returns its file type.
int build(const QString& name);
QStringList names();

// Folder of the checked-in fixture texts.
QString data_dir();

// Writes the open file with the writer; true when it was written.
bool write_open_file(const QString& path, int type);
// The XML text inside a container file, empty when it is none.
QByteArray xml_of(const QString& path);
// Stores an XML text in a container file.
void store_xml(const QString& path, const QByteArray& xml);
// Reads a file in mode 0.
bool open(const QString& path);

// Empties the list and answers every message box from then on with its
// first button, appending the message to the list (which must outlive the
// recording).  stop_recording_messages shows the boxes again.
void record_messages(QList<prompt::message>& shown);
void stop_recording_messages();

// Building blocks, acting on current_view and current_scene.
node_data* add_node(int x, int y);
// A new object on the layer (first and last), linked to its nodes, placed in
// the scene by layer, member of the component when one is given, with its
// geometry computed.  Set the fields before calling place().
object_data* make(int type, int layer);
object_data* place(object_data* object, component_data* component = nullptr);
component_data* add_component(const QString& alias, const QString& name, const QString& value);

}  // namespace fixtures
