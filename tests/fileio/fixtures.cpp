/*
 * Builds a project, a symbol file and a footprint file directly in the main window's data, and
 * carries XML text in and out of container files for the reader and writer tests. Each builder
 * resets the single shared window, sets the file type, adds a document and then fills whatever
 * current_view and current_scene point to. So a document must be filled before the next one is
 * added. Objects take one path: make() allocates them with a type and layer, the caller sets the
 * fields, and place() hands them to the scene. Nodes carry the connections: objects that share a
 * node pointer are joined there.
 */
#include "fixtures.h"

#include "file_bytes.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "fileio/container.h"
#include "fileio/format.h"
#include "fileio/reader.h"
#include "fileio/writer.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/settings.h"

#include <QFile>
#include <QTextEdit>

namespace fixtures {

namespace {

// Owns the window; main_window is a bare pointer to the same object, so window() and drop_window()
// change the two together.
std::unique_ptr<win_main> the_window;

// Unscoped so that the values pass as plain int parameters; make() narrows them to quint8.
enum layer : int {
    normal = 0,
    frame = 1,
    wire_layer = 2,
    board_layer = 3,
    silk_top = 5,
    copper_top = 7,
    copper_bottom = 8,
    silk_bottom = 10,
    help = 12,
};

// Stores the node pointers as given, so two wires meet only when they are passed the same node.
// Equal coordinates on two separate nodes would not join them.
object_data* wire(node_data* a, node_data* b, int layer, double penwidth)
{
    object_data* w = make(object_type::wire, layer);
    w->node1 = a;
    w->node2 = b;
    w->penwidth = penwidth;
    return place(w);
}

// The pin's name goes into the general text field, and only node1 is used because a pin has a
// single connection point.
object_data* pin(node_data* node, int number, const QString& name, char position, int shape,
                 component_data* owner)
{
    object_data* p = make(object_type::pin, wire_layer);
    p->node1 = node;
    p->number = number;
    p->text = name;
    p->textposition = position;
    p->shape = static_cast<quint8>(shape);
    p->text_height = 8;
    return place(p, owner);
}

// make() sets both layers to the first one, so layerto is overwritten before placing. A surface
// pad passes the same layer twice (7, 7), while a through-hole pad passes 7 and 8.
object_data* pad(node_data* node, int number, int shape, int width, int height, int drill, int from,
                 int to, component_data* owner)
{
    object_data* p = make(object_type::pad, from);
    p->layerto = static_cast<quint8>(to);
    p->node1 = node;
    p->number = number;
    p->shape = static_cast<quint8>(shape);
    p->width = width;
    p->height = height;
    p->drill = drill;
    return place(p, owner);
}

// Used for ident and value labels. Unlike free_text() it sets no text of its own, only position
// and style.
object_data* label(int type, int layer, int x, int y, char position, component_data* owner,
                   int text_height = 8, bool bold = false, bool italic = false)
{
    object_data* t = make(type, layer);
    t->point1 = QPoint(x, y);
    t->textposition = position;
    t->text_height = static_cast<qint8>(text_height);
    t->bold = bold;
    t->italic = italic;
    return place(t, owner);
}

// A free text.
object_data* free_text(int layer, int x, int y, const QString& content, char position,
                       int text_height, bool bold, bool italic, bool mirror = false)
{
    object_data* t = make(object_type::text, layer);
    t->point1 = QPoint(x, y);
    t->text = content;
    t->textposition = position;
    // The height is narrowed to qint8, so 127 is the largest that fits; the biggest one used here
    // is 100.
    t->text_height = static_cast<qint8>(text_height);
    t->bold = bold;
    t->italic = italic;
    t->textmirror = mirror;
    return place(t);
}

// A power symbol or a port on the node.
object_data* sheet_symbol(int type, node_data* node, const QString& name, char position, int shape,
                          bool fill = false)
{
    object_data* s = make(type, wire_layer);
    s->node1 = node;
    s->text = name;
    s->textposition = position;
    s->shape = static_cast<quint8>(shape);
    s->fill = fill;
    return place(s);
}

// Points are passed on as they are, in the coordinates of the view, so a caller drawing part of a
// component adds the component's position itself.
object_data* shape(int type, int layer, const QVector<QPoint>& points, double penwidth, bool fill,
                   component_data* owner = nullptr)
{
    object_data* s = make(type, layer);
    s->points = points;
    s->penwidth = penwidth;
    s->fill = fill;
    return place(s, owner);
}

// Takes a corner and a size instead of points. Callers add one to the size: a width of 15001 from
// x - 7500 runs to x + 7500 when both end units are counted.
object_data* box(int type, int layer, int x, int y, int w, int h, double penwidth, bool fill,
                 component_data* owner = nullptr)
{
    object_data* s = make(type, layer);
    s->point1 = QPoint(x, y);
    s->width = w;
    s->height = h;
    s->penwidth = penwidth;
    s->fill = fill;
    return place(s, owner);
}

// A resistor symbol placed at x, y.
void resistor_symbol(int x, int y, const QString& name, const QString& value, int idstamp)
{
    // Adds its left node before its right one. fill_sheet_1() relies on this order when it fetches
    // the nodes by index, so a node added or moved here shifts those indices.
    component_data* c = add_component("R", name, value);
    c->idstamp = idstamp;
    c->footprintlink = "SMD/0805.pff";
    c->anchorpoint = QPoint(x, y);
    node_data* a = add_node(x - 20000, y);
    node_data* b = add_node(x + 20000, y);
    pin(a, 1, "A", 'R', 1, c);
    pin(b, 2, "B", 'L', 1, c);
    box(object_type::rectangle, normal, x - 7500, y - 2500, 15001, 5001, 1600, false, c);
    label(object_type::ident, normal, x - 5000, y - 5000, 'R', c);
    label(object_type::value, normal, x - 5000, y + 3000, 'R', c);
}

// Expects a view without nodes, because the wiring below finds the resistor ends by their index in
// the node list.
void fill_sheet_1()
{
    myGraphicsView* view = current_view;
    view->page_width = 1169289;
    view->page_height = 826770;
    view->title_organization->text = "Grün & Söhne <Werk 2>";
    view->title_title->text = "Power \"supply\"";
    view->title_doc_number->text = "D-42";
    view->title_revision->text = "B";
    view->title_date->text = "3 March 2021";
    // The title texts already exist in the view and are edited in place, so they never pass
    // through place(). Their geometry has to be recomputed here after the change.
    for (object_data* t : {view->title_organization, view->title_title, view->title_doc_number,
                           view->title_revision, view->title_date})
        update_object_geometry(t);

    resistor_symbol(100000, 100000, "R1", "10k", 1);
    resistor_symbol(100000, 200000, "R2", "4k7 ±1%", 2);

    // The wiring between them, a power symbol, a port and a free junction.
    node_data* r1a = view->nodes().at(0);
    // Each resistor adds two nodes: 0 and 1 belong to R1, 2 and 3 to R2. Index 2 is therefore the
    // left end of R2 at (80000, 200000), and index 3, used for the ground wire, its right end at
    // (120000, 200000).
    node_data* r2a = view->nodes().at(2);
    node_data* corner = add_node(50000, 100000);
    node_data* corner2 = add_node(50000, 200000);
    wire(r1a, corner, wire_layer, 1000);
    wire(corner, corner2, wire_layer, 1000);
    wire(corner2, r2a, wire_layer, 1000);
    node_data* gnd = add_node(150000, 250000);
    sheet_symbol(object_type::power, gnd, "GND", 'B', 1, true);
    wire(view->nodes().at(3), gnd, wire_layer, 1000);
    node_data* in = add_node(20000, 150000);
    sheet_symbol(object_type::port, in, "IN", 'L', 1);
    // The third wire on the corner node, after the one from R1 and the one to the second corner.
    wire(in, corner, wire_layer, 1000);

    // Free drawing: texts with markup, tab, line feed and carriage return,
    // shapes of the three pen weights and one weight that is none of them.
    // \x01 and \x1f cannot be in an XML file: they are left out.
    free_text(normal, 300000, 50000, QString("a&b<c>\"d'e\tf\ng\r\nh\x01 €\x1f"), 'R', 12, true,
              false);
    free_text(frame, 300000, 80000, "Note", 'T', 100, false, true);
    shape(object_type::polyline, normal, {{0, 0}, {10000, 0}, {10000, 5000}}, 1600, false);
    shape(object_type::polyline, normal, {{0, 10000}, {10000, 10000}}, 1300, false);
    shape(object_type::polygon, frame, {{20000, 0}, {30000, 0}, {25000, 8000}}, 2200, true);
    box(object_type::ellipse, normal, 40000, 0, 9000, 9000, 1000, true);
    add_node(400000, 400000);  // an orphan node is written too
}

// Has its own page size, and a node at the origin shared by a wire and a power symbol.
void fill_sheet_2()
{
    current_view->page_width = 826770;
    current_view->page_height = 584645;
    current_view->title_title->text = "Second";
    update_object_geometry(current_view->title_title);
    node_data* a = add_node(0, 0);
    node_data* b = add_node(25000, 0);
    wire(a, b, wire_layer, 1000);
    sheet_symbol(object_type::power, a, "VCC", 'T', 3);
}

// The footprint of a resistor at x, y (board coordinates).
void resistor_footprint(int x, int y, const QString& name, const QString& value, int idstamp,
                        int net_a, int net_b)
{
    // The name, value, stamp and footprint link repeat those of the resistor symbol on the sheet,
    // so both sides describe the same part.
    component_data* c = add_component("R", name, value);
    c->idstamp = idstamp;
    c->footprintlink = "SMD/0805.pff";
    c->anchorpoint = QPoint(x, y);
    node_data* a = add_node(x - 3740, y);
    node_data* b = add_node(x + 3740, y);
    // The net number is kept on the node, not on the pad. R1 gets nets 1 and 2 and R2 gets 2 and
    // 3, so the second pad of R1 and the first pad of R2 carry the same number.
    a->net = net_a;
    b->net = net_b;
    pad(a, 1, 1, 5118, 5512, 0, copper_top, copper_top, c);
    pad(b, 2, 2, 5118, 5512, 0, copper_top, copper_top, c);
    shape(object_type::polyline, silk_top, {{x - 7000, y - 4000}, {x + 7000, y - 4000}}, 500, false,
          c);
    label(object_type::ident, silk_top, x - 4000, y - 9000, 'R', c, 10, true, false);
    label(object_type::value, silk_top, x - 4000, y + 9000, 'R', c);
}

void fill_board()
{
    current_view->origin = QPoint(-5000, 7500);
    resistor_footprint(100000, 100000, "R1", "10k", 1, 1, 2);
    resistor_footprint(100000, 150000, "R2", "4k7 ±1%", 2, 2, 3);
    myGraphicsView* view = current_view;
    node_data* mid = add_node(130000, 125000);
    mid->net = 2;
    // Built by hand since no helper covers vias. The last layer must be changed to the bottom
    // copper before place(), as make() has set both to the top.
    object_data* via = make(object_type::via, copper_top);
    via->layerto = copper_bottom;
    via->node1 = mid;
    via->width = 5511;
    via->height = 5511;
    via->drill = 3149;
    place(via);
    // Index 1 is the right pad of R1 at (103740, 100000). The width has a fraction, which a writer
    // or reader that rounds to whole units would lose.
    wire(view->nodes().at(1), mid, copper_top, 1500.7);
    wire(mid, view->nodes().at(3), copper_bottom, 2000);
    // A through-hole pad outside any footprint, round.
    node_data* hole = add_node(200000, 100000);
    pad(hole, 0, 0, 7874, 7874, 3937, copper_top, copper_bottom, nullptr);

    free_text(silk_bottom, 50000, 200000, "Bottom & <side>", 'L', 20, false, true, true);
    shape(object_type::polygon, copper_top, {{0, 0}, {20000, 0}, {20000, 20000}, {0, 20000}}, 0,
          true);
    box(object_type::rectangle, board_layer, -10000, -10000, 250001, 250001, 1000, false);
    shape(object_type::polyline, help, {{0, 300000}, {1000, 300000}}, 250, false);
}

}  // namespace

// The program directories and version are set before the window is constructed, and main_window
// only once the constructor has returned. Later calls return the same window with whatever
// documents it holds; reset() is what empties it.
win_main* window()
{
    if (!the_window) {
        set_program_directories(TARNIX_SOURCE_DIR);
        program_version = "1.2.0";
        the_window = std::make_unique<win_main>();
        main_window = the_window.get();
    }
    return the_window.get();
}

// Documents are closed while main_window still points to a living window, and the pointer is
// cleared after the window is gone. A later call to window() builds a new one.
void drop_window()
{
    if (the_window) {
        the_window->close_all_documents();
        the_window.reset();
    }
    main_window = nullptr;
}

// The defaults are restored before settings_to_style(), which would otherwise pass on the settings
// of the previous test.
void reset()
{
    window()->close_all_documents();
    settings_restore_defaults();
    settings_to_style();
    file_type = 0;
}

// Does not look for a node already at that point: each call makes another one. To join objects,
// keep the returned pointer and pass it to each of them.
node_data* add_node(int x, int y)
{
    node_data* node = current_view->new_node();
    node->point = QPoint(x, y);
    current_view->append_node(node);
    return node;
}

// The object belongs to nothing until it goes through place(). Both layers start equal; objects
// that span layers overwrite layerto.
object_data* make(int type, int layer)
{
    auto* object = new object_data(static_cast<quint8>(type));
    object->layerfrom = static_cast<quint8>(layer);
    object->layerto = static_cast<quint8>(layer);
    return object;
}

object_data* place(object_data* object, component_data* component)
{
    return file_format::place_object(current_scene, object, component);
}

// Appended before the caller has finished it: the list holds the pointer, so the stamp, footprint
// link and anchor set afterwards still reach the view.
component_data* add_component(const QString& alias, const QString& name, const QString& value)
{
    auto* c = new component_data;
    c->alias = alias;
    c->name = name;
    c->value = value;
    current_view->components.append(c);
    return c;
}

namespace {

// A reset window in the state of an open file of that type, no documents yet.
win_main* start_file(int type)
{
    // The reset has to come first, because it sets file_type back to 0 and would undo the type
    // chosen here.
    reset();
    win_main* w = window();
    w->change_file_type(type);
    return w;
}

// A symbol file (type 2) or footprint file (type 3) with its one document;
// returns the part being edited, named as given.
component_data* start_part_file(int type, const QString& document, const QString& alias,
                                const QString& name)
{
    // A symbol file gets document kind 0, as the project's sheets do, and a footprint file kind 1,
    // as its board does. The part is read from the new view, so the document must exist first;
    // add_component() is not used for it.
    start_file(type)->add_document(type == 2 ? 0 : 1, document);
    component_data* part = current_view->edited_component;
    part->alias = alias;
    part->name = name;
    return part;
}

}  // namespace

// The style changes come after start_file(), whose reset would overwrite them, and they last until
// the next reset. The final change_document(0) leaves the first sheet current instead of the text
// document.
void build_project()
{
    win_main* w = start_file(1);
    w->add_document(0, "Schematic 1");
    fill_sheet_1();
    w->add_document(0, "Schematic 2");
    fill_sheet_2();
    w->add_document(1, "Board 1");
    fill_board();
    w->add_document(2, "Info 1");
    current_text_edit->setHtml("<p>Hello <b>world</b> &amp; all</p><p>Zweite Zeile: äöü</p>");
    // A style of the project's own that differs from the factory one.
    document_style.PCB_grid_size = 25.4;
    document_style.PCB_grid_thou = 0;
    document_style.SCH_font_bold = 1;
    document_style.PCB_pen_width_copper = 1200;
    document_style.grid_snap_mode = 'G';
    w->change_document(0);
}

// The semicolon lists alternate their entries: devices holds BC547 with its footprint file, then
// BC847 with another. Pins and labels get a null owner, even though a part is being edited.
void build_symbol_file()
{
    component_data* part = start_part_file(2, "Schematic Symbol", "Q", "Q***");
    part->value = "Value";
    part->idstamp = 7;
    part->pinnumbervisible = 0;
    part->pinnamevisible = 1;
    part->ungatedpins = "4;GND;5;VCC";
    part->devices = "BC547;TH/TO-92.pff;BC847;SMD/SOT-23.pff";
    node_data* b = add_node(-20000, 0);
    node_data* c = add_node(10000, -20000);
    node_data* e = add_node(10000, 20000);
    pin(b, 1, "B", 'R', 1, nullptr);
    pin(c, 2, "C", 'B', 3, nullptr);
    pin(e, 3, "E", 'T', 4, nullptr);
    box(object_type::ellipse, normal, -10000, -12500, 25001, 25001, 1000, false);
    shape(object_type::polyline, normal, {{0, -7500}, {0, 7500}}, 2200, false);
    shape(object_type::polygon, normal, {{5000, 10000}, {8000, 12000}, {6000, 14000}}, 1000, true);
    label(object_type::ident, normal, 15000, -5000, 'R', nullptr);
    label(object_type::value, normal, 15000, 3000, 'R', nullptr);
    window()->change_document(0);
}

void build_footprint_file()
{
    component_data* part = start_part_file(3, "PCB Footprint", "U", "U***");
    part->idstamp = 0;
    part->footprintlink = "SMD/SOIC-8.pff";
    for (int i = 0; i < 4; ++i) {
        // The left column is numbered with rising y, the right one with falling y. For i = 0 this
        // gives pad 1 at (-10000, -7500) and pad 5 at (10000, 7500); for i = 3, pad 4 at (-10000,
        // 7500) and pad 8 at (10000, -7500). Shape 1 marks pad 1, pads 2 to 4 have shape 2, and
        // pads 5 to 8 shape 0.
        pad(add_node(-10000, -7500 + 5000 * i), i + 1, i == 0 ? 1 : 2, 6000, 2400, 0, copper_top,
            copper_top, nullptr);
        pad(add_node(10000, 7500 - 5000 * i), i + 5, 0, 6000, 2400, 0, copper_top, copper_top,
            nullptr);
    }
    box(object_type::rectangle, silk_top, -7000, -10000, 14001, 20001, 500, false);
    box(object_type::ellipse, silk_top, -6000, -9000, 1501, 1501, 300, true);
    label(object_type::ident, silk_top, -5000, -14000, 'R', nullptr, 8, false, true);
    label(object_type::value, silk_top, -5000, 12000, 'R', nullptr);
    window()->change_document(0);
}

// A name other than the first two falls through to the footprint and returns 3. The numbers match
// the types given to start_file() and suit the type parameter of write_open_file().
int build(const QString& name)
{
    if (name == "project") {
        build_project();
        return 1;
    }
    if (name == "symbol") {
        build_symbol_file();
        return 2;
    }
    build_footprint_file();
    return 3;
}

// Has to be kept in step with build(): a new fixture needs an entry here and a branch there.
QStringList names() { return {"project", "symbol", "footprint"}; }

QString data_dir() { return QStringLiteral(TARNIX_SOURCE_DIR) + "/tests/fileio/data"; }

// The type is passed on without a check against the open file. program_version gets its value in
// window(), so that must have run before.
bool write_open_file(const QString& path, int type)
{
    xml_writer writer;
    return writer.write_file(path, type, program_version);
}

QByteArray xml_of(const QString& path) { return test_files::read_xml(path); }

void store_xml(const QString& path, const QByteArray& xml)
{
    // A plain write: the tests store thousands of texts and need no
    // protection of the old file.
    QFile file(path);
    // The container form takes two steps: the XML is compressed to a block, then the block is
    // wrapped for storage. Nothing is written when the file cannot be opened.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(container::stored_from_block(container::compress_block(xml)));
}

void record_messages(QList<prompt::message>& shown)
{
    shown.clear();
    prompt::set_responder([&shown](const prompt::message& m) {
        shown.append(m);
        return 0;
    });
}

// The recording lambda refers to the caller's list, so call this before that list goes out of
// scope.
void stop_recording_messages() { prompt::set_responder({}); }

// Closes the documents but, unlike reset(), does not restore the factory style or file_type first.
// Calling window() also makes sure main_window exists before the parser runs.
bool open(const QString& path)
{
    window()->close_all_documents();
    xml_sax_handler handler;
    return handler.parse_file(path, 0);
}

}  // namespace fixtures
