// The vocabulary of the program's three file kinds: projects (.tnx, root
// tarnixproject), schematic symbol files (.ssf, root tarnixschsymbol) and
// footprint files (.pff, root tarnixpcbsymbol).
//
// The element and attribute tables below are walked by the writer to emit a
// tag and by the reader to take it apart again, so the two cannot drift
// apart: every attribute has one entry that names it, says when it is in the
// file, and holds both its encoding and its decoding.
//
// Layout of a project:
//   tarnixproject                   version + the sixty settings keys
//     document type="sch"|"pcb"     per drawing document, in tab order
//       node ...                    every node of the document, in list order
//       <object> ...                the free objects, in object-store order
//       symbol|footprint            per component, in list order
//         <object> ...              its member objects
//     document type="txt"           per text document (no children)
// Layout of a symbol or footprint file:
//   tarnixschsymbol|tarnixpcbsymbol version
//     symbol|footprint              the part being edited
//       node ...                    every node of the document
//       <object> ...                every object of the document
#pragma once

#include "model/tables.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVector>

struct object_data;
struct node_data;
struct component_data;
class myGraphicsScene;

namespace file_format {

// File types as held in file_type.
constexpr int project_file = file_types::project;
constexpr int symbol_file = file_types::symbol;
constexpr int footprint_file = file_types::footprint;

// Root element of a file type (1, 2 or 3); empty for any other type.
QString root_element(int file_type);
// File type of a root element name; 0 for a name that is no root.
int file_type_of_root(const QString& name);

extern const char* const document_element;   // "document"
extern const char* const node_element;       // "node"
extern const char* const symbol_element;     // "symbol"
extern const char* const footprint_element;  // "footprint"

// Document kinds in a project (as win_main numbers them) and their type texts.
constexpr int sheet_document = 0;
constexpr int board_document = 1;
constexpr int text_document = 2;
QString document_type_text(int kind);  // "sch", "pcb", "txt"
// Kind of a type text, -1 for any other text.
int document_kind_of_type(const QString& text);

// Attribute names of the elements whose attributes are not tabled below.
namespace attr_name {
extern const char* const version;
extern const char* const name;
extern const char* const type;
extern const char* const pagewidth;
extern const char* const pageheight;
extern const char* const organization;
extern const char* const title;
extern const char* const docnum;
extern const char* const rev;
extern const char* const date;
extern const char* const origin;
extern const char* const html;
extern const char* const index;
extern const char* const point;
}  // namespace attr_name

// When an attribute is in the file (and so when it is read).
enum presence : quint8 {
    always = 0,
    board_only = 1,    // only in board documents (boards and footprint files)
    project_only = 2,  // only in projects (file type 1)
    library_only = 3,  // only in symbol and footprint files
};

// ---------------------------------------------------------------------------
// Settings on the project root: one attribute per settings_table row, named
// by the row's key.

enum class settings_form : quint8 { colour, yes_no, layer, integer, real };
settings_form settings_row_form(int row);

// The attribute text of a row's working value (unquoted).
QString settings_attribute_text(int row);
// Sets a row's working value from its attribute text.  A missing or empty
// attribute gives the factory value.  A text the row cannot take is recorded
// in attribute_error (and the factory value is used): a layer key of a
// layer that is not a board layer, a Y/N other than "Y" and "N", a grid step
// that is not a number above 0, a text height outside 8..100, a pad shape
// outside its codes, a snap code other than 71, 73 and 78, and a negative or
// non-numeric pen width or size.  Integer rows keep the text itself; it is
// converted when the style is applied.  Colours are taken as the colour the
// name gives (an invalid colour for a text that names none, without error).
void settings_from_attribute(int row, const QString& text);

// ---------------------------------------------------------------------------
// Object elements: element name = object_element_name(type) (codecs.h).

enum class object_attribute : quint8 {
    layer,  // layerfrom (and layerto on reading)
    layerfrom,
    layerto,
    node1,  // node number in the document's node list
    node2,
    point1,
    points,
    penwidth,  // weight words on sheets, decimal width on boards
    width,
    box_height,   // "height" of ellipses, rectangles and pads
    text_height,  // "height" of texts and board idents
    drill,
    fillpolygon,  // object_data::fill
    showname,     // object_data::fill of power symbols
    text,
    name,  // object_data::text of pins, ports and powers
    number,
    net,  // node_data::net of node1
    bold,
    italic,
    textposition,
    textmirror,
    shape,
};

struct object_attribute_entry {
    object_attribute attribute;
    presence when;
};

// The attributes of an object type's element in file order.
const QVector<object_attribute_entry>& object_attributes(int type);
// The attribute's name in the file (from a table made once).
const QString& attribute_name(object_attribute attribute);

// What the tables need to know of the document being written or read.
struct object_context {
    bool schematic = false;  // the document is a sheet or symbol
    int file_type = file_types::none;
    const QList<node_data*>* nodes = nullptr;  // the document's node list
    // Writing: the position of each node of the list, when the writer has
    // made it (a large document would otherwise search the list per node).
    const QHash<const node_data*, int>* node_numbers = nullptr;
    // Writing: set when a node attribute found its node missing from the list.
    bool node_missing = false;
    // Writing: set when a point lies outside the scene rectangle, or a size
    // or text height outside what the reader takes.
    bool out_of_range = false;
};

// Whether an attribute with that presence is in a document of that kind in a
// file of that type.
bool presence_holds(presence when, bool schematic, int file_type);
bool attribute_present_in(presence when, const object_context& context);

// Appends " name=" and the quoted attribute text to the writer's output.  A
// node that is not listed gives "-1" and sets context.node_missing; a value
// the reader would refuse sets context.out_of_range.
void append_object_attribute(QByteArray& output, const object_data* object,
                             object_attribute attribute, object_context& context);
// Stores an attribute text into the object.  Bad texts are recorded in
// attribute_error; node numbers only set node1 / node2 (see attach_to_nodes in model/records.h).
// present is false for a missing attribute.  The text may be a view of the
// parser's own buffer: it is copied only where the object keeps it.
void decode_object_attribute(object_data* object, object_attribute attribute, QStringView text,
                             bool present, const object_context& context);
// Whether every node the object's type needs was found (wires two, pins,
// pads, vias, ports and powers one).
bool object_nodes_complete(const object_data* object);
// Puts an object whose nodes are complete into its document: links it to
// its nodes, inserts it into the scene by layer, makes it a member of the
// component when one is given and computes its geometry.  The reader and
// the starter library place their objects this way.  Given held, the object
// is appended to it instead of being inserted: the caller inserts the held
// objects with insert_objects_by_layer (which leaves the order one insert
// each would) before anything looks at the scene's list.  Returns the object.
object_data* place_object(myGraphicsScene* scene, object_data* object,
                          component_data* component = nullptr, QList<object_data*>* held = nullptr);
// Fills in what the file does not carry: via height and shape, the fixed
// text style of pins, ports, powers, values and sheet idents, and the
// current wire pen width of sheet wires.
void finish_read_object(object_data* object, const object_context& context);

// ---------------------------------------------------------------------------
// Part elements (symbol on sheets, footprint on boards).

enum class part_attribute : quint8 {
    idstamp,
    alias,
    name,
    value,
    pinnumbervisible,
    pinnamevisible,
    ungatedpins,
    footprintlink,
    devices,
    anchorpoint,
};

struct part_attribute_entry {
    part_attribute attribute;
    presence when;
};

// Attributes in file order of a part in a document of that kind.
const QVector<part_attribute_entry>& part_attributes(bool schematic);
const QString& part_attribute_name(part_attribute attribute);
// Appends " name=" and the quoted attribute text to the writer's output;
// false when the reader would refuse the value (an anchor point outside the
// scene rectangle).
bool append_part_attribute(QByteArray& output, const component_data* component,
                           part_attribute attribute);
// Stores an attribute text into the component; bad Y/N and point texts are
// recorded in attribute_error.
void decode_part_attribute(component_data* component, part_attribute attribute, QStringView text);

// ---------------------------------------------------------------------------
// Library paths

// Joins a path read from a file (a footprint link, the footprint path of a
// device) to a library directory.  Refused (false, result empty): an empty
// path, an absolute path (also a Windows drive or UNC path on any system), and
// a path that leads outside the directory.  "\" counts as a separator.
bool library_file_path(const QString& directory, const QString& relative_path, QString& result);

}  // namespace file_format
