/*
 * Turns the records in memory into the attribute texts of project, symbol and footprint files, and
 * back, one attribute at a time. Tables list the attributes an object or part type carries,
 * presence rules narrow them by context, and append and decode functions share the same attribute
 * enums. Nodes travel as positions in the document's node list, so they must be read before the
 * objects that refer to them. Object writing reports trouble through flags in the object_context,
 * while reading relies on the shared attribute_error. After decoding, finish_read_object fills in
 * what the file does not carry and place_object links the object in. Settings rows and library
 * paths have their own conversions here.
 */
#include "fileio/format.h"

#include "canvas/myGraphicsScene.h"
#include "fileio/codecs.h"
#include "fileio/container.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QColor>
#include <QDir>
#include <QStringList>

#include <climits>

namespace file_format {

const char* const document_element = "document";
const char* const node_element = "node";
const char* const symbol_element = "symbol";
const char* const footprint_element = "footprint";

namespace attr_name {
const char* const version = "version";
const char* const name = "name";
const char* const type = "type";
const char* const pagewidth = "pagewidth";
const char* const pageheight = "pageheight";
const char* const organization = "organization";
const char* const title = "title";
const char* const docnum = "docnum";
const char* const rev = "rev";
const char* const date = "date";
const char* const origin = "origin";
const char* const html = "html";
const char* const index = "index";
const char* const point = "point";
}  // namespace attr_name

namespace {

// The names of a table as texts.
template <size_t count>
QStringList name_list(const char* const (&names)[count])
{
    // The array is taken by reference, so its length is deduced from its type and a table can grow
    // without a separate count to keep in step.
    QStringList list;
    list.reserve(count);
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

// The order is the file type less one: file_type_of_root returns the index plus one and
// root_element subtracts it again, so a reordered entry would change what existing files are taken
// for.
const char* const root_names[3] = {"tarnixproject", "tarnixschsymbol", "tarnixpcbsymbol"};
// The position is the document kind, 0 to 2, in both directions of the lookup. The bounds in
// document_type_text and document_kind_of_type are written out as numbers and must follow any
// change of length.
const char* const document_types[3] = {"sch", "pcb", "txt"};

}  // namespace

// Type 2 gives root_names[1], "tarnixschsymbol". A type outside the range gives a null string
// instead of reading past the table.
QString root_element(int type)
{
    if (type < project_file || type > footprint_file)
        return QString();
    return QString::fromLatin1(root_names[type - 1]);
}

// The inverse of root_element, by exact and case-sensitive comparison. An unknown root gives 0,
// which is no file type that this lookup assigns to a name.
int file_type_of_root(const QString& name)
{
    for (int i = 0; i < 3; ++i) {
        if (name == QLatin1String(root_names[i]))
            return i + 1;
    }
    return 0;
}

QString document_type_text(int kind)
{
    if (kind < 0 || kind > 2)
        return QString();
    return QString::fromLatin1(document_types[kind]);
}

// Unknown text gives -1 because 0 is already a kind ("sch"); document_type_text turns -1 into an
// empty text again.
int document_kind_of_type(const QString& text)
{
    for (int i = 0; i < 3; ++i) {
        if (text == QLatin1String(document_types[i]))
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Settings

namespace {

// Rows holding layer numbers, written as layer keys.
bool is_layer_row(int row) { return row == 47 || row == 48 || row == 51 || row == 52; }

// These are positions in settings_table, like the numbers in is_layer_row, so inserting or moving
// a row there means changing them here. Otherwise a value would be checked by the rule of another
// row.
constexpr int row_sch_font_height = 31;
constexpr int row_pcb_font_height = 41;
constexpr int row_pad_shape = 44;
constexpr int row_grid_snap = 58;

// An integer row's text, checked against what the style member can hold.
// False (error recorded) when the row cannot take it.
bool integer_row_accepts(int row, const QString& text)
{
    const QString& key = settings_table[row].key;
    // The parsers report failure only through the shared attribute_error, so an error recorded
    // earlier is set aside and the flag cleared. Without that, a good text after an earlier bad
    // one would look refused.
    const bool before = attribute_error.flag;
    const QString before_text = attribute_error.text;
    attribute_error.clear();
    // The parsed numbers are not kept; a parser is called here just to see whether it records an
    // error.
    switch (row) {
    case row_sch_font_height:
    case row_pcb_font_height: parse_text_height(text, key); break;
    case row_pad_shape: parse_int_in_range(text, key, 0, pad_shape::count - 1, 0); break;
    case row_grid_snap: {
        // The range alone admits codes that are no snap mode, so a number that parses must also be
        // one of three modes. The flag is tested first so that a text already refused by the
        // parser is not recorded a second time.
        const int code = parse_int_in_range(text, key, 0, 255, 0);
        if (!attribute_error.flag && code != grid_snap_mode::grid
            && code != grid_snap_mode::objects_or_grid && code != grid_snap_mode::none)
            attribute_error.record(key + QLatin1Char('=') + text);
        break;
    }
    default:
        // Pen widths (sheet weights and board lengths), pad and via sizes.
        parse_size(text, key);
        break;
    }
    const bool accepted = !attribute_error.flag;
    // An accepted text puts the earlier error back, so the read as a whole still counts as faulty.
    // A refused text leaves its own error standing in place of the earlier one.
    if (accepted && before) {
        attribute_error.flag = true;
        attribute_error.text = before_text;
    }
    return accepted;
}

}  // namespace

// Layer rows are picked out by number before the value type is looked at, because no value type
// leads to the layer form. Types not named in the switch are treated as integers.
settings_form settings_row_form(int row)
{
    if (is_layer_row(row))
        return settings_form::layer;
    switch (settings_table[row].value_type) {
    case QMetaType::Bool: return settings_form::yes_no;
    case QMetaType::Double: return settings_form::real;
    case QMetaType::QColor: return settings_form::colour;
    default: return settings_form::integer;
    }
}

// Writes the working value, not the factory value. The row is used as an index unchecked, so the
// caller must keep it inside settings_table.
QString settings_attribute_text(int row)
{
    const QVariant& value = settings_table[row].working_value;
    switch (settings_row_form(row)) {
    case settings_form::layer: return layer_key(value.toInt());
    case settings_form::yes_no: return yes_no_text(value.toBool());
    case settings_form::real: return real_text(value.toDouble());
    // QColor::name() gives the "#rrggbb" form, so an alpha value is not written.
    case settings_form::colour: return value.value<QColor>().name();
    case settings_form::integer: break;
    }
    return QString::number(value.toInt());
}

// The counterpart of settings_attribute_text. An empty text restores the factory value and records
// no error, so a blank attribute means the default.
void settings_from_attribute(int row, const QString& text)
{
    settings_entry& entry = settings_table[row];
    if (text.isEmpty()) {
        entry.working_value = entry.factory_value;
        return;
    }
    switch (settings_row_form(row)) {
    case settings_form::layer: {
        // Pads and vias lie on board layers only.
        const int layer = parse_layer_of_kind(text, false);
        // The parsed layer is turned back into its key and compared with the text. If the parser
        // answers an unknown key with some substitute layer, the keys differ and the factory value
        // is used instead of that substitute. A schematic layer is refused in the same way.
        entry.working_value = layer_table[layer].schematic == 0 && text == layer_key(layer)
                                  ? QVariant(layer)
                                  : entry.factory_value;
        break;
    }
    case settings_form::yes_no: entry.working_value = parse_yes_no(text); break;
    case settings_form::real:
        // Both real rows are grid steps.
        entry.working_value = parse_grid_size(text, entry.key, entry.factory_value.toDouble());
        break;
    case settings_form::colour: entry.working_value = QColor(text); break;
    case settings_form::integer:
        // The text itself is stored once it has passed the check, so the variant holds a string,
        // not an int. settings_attribute_text gets the number back with toInt: "12" is stored as
        // text and written as 12.
        entry.working_value = integer_row_accepts(row, text) ? QVariant(text) : entry.factory_value;
        break;
    }
}

// ---------------------------------------------------------------------------
// Object elements

namespace {

using oa = object_attribute;

QVector<object_attribute_entry> rows_of(std::initializer_list<object_attribute_entry> list)
{
    return QVector<object_attribute_entry>(list);
}

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid.
const QVector<object_attribute_entry>* object_rows()
{
    // The rows stand in the order of the object_type values, which index them directly. Within the
    // pad and via rows, node1 comes before net because decoding net writes to the node that node1
    // supplied; a reader following the row in reverse would lose the net.
    static const QVector<object_attribute_entry> rows[object_type::count] = {
        // wire
        rows_of({{oa::layer, always},
                 {oa::node1, always},
                 {oa::node2, always},
                 {oa::penwidth, board_only}}),
        // polyline
        rows_of({{oa::layer, always}, {oa::points, always}, {oa::penwidth, always}}),
        // ellipse
        rows_of({{oa::layer, always},
                 {oa::point1, always},
                 {oa::width, always},
                 {oa::box_height, always},
                 {oa::fillpolygon, always},
                 {oa::penwidth, always}}),
        // rectangle
        rows_of({{oa::layer, always},
                 {oa::point1, always},
                 {oa::width, always},
                 {oa::box_height, always},
                 {oa::fillpolygon, always},
                 {oa::penwidth, always}}),
        // polygon
        rows_of({{oa::layer, always},
                 {oa::points, always},
                 {oa::penwidth, always},
                 {oa::fillpolygon, always}}),
        // text
        rows_of({{oa::layer, always},
                 {oa::point1, always},
                 {oa::text, always},
                 {oa::text_height, always},
                 {oa::bold, always},
                 {oa::italic, always},
                 {oa::textposition, always},
                 {oa::textmirror, board_only}}),
        // ident
        rows_of({{oa::layer, always},
                 {oa::point1, always},
                 {oa::text_height, board_only},
                 {oa::bold, board_only},
                 {oa::italic, board_only},
                 {oa::textposition, always}}),
        // value
        rows_of({{oa::layer, always}, {oa::point1, always}, {oa::textposition, always}}),
        // pin
        rows_of({{oa::layer, always},
                 {oa::node1, always},
                 {oa::number, always},
                 {oa::name, always},
                 {oa::textposition, always},
                 {oa::shape, always}}),
        // pad
        rows_of({{oa::layerfrom, always},
                 {oa::layerto, always},
                 {oa::node1, always},
                 {oa::number, always},
                 {oa::net, project_only},
                 {oa::shape, always},
                 {oa::width, always},
                 {oa::box_height, always},
                 {oa::drill, always}}),
        // via
        rows_of({{oa::layerfrom, always},
                 {oa::layerto, always},
                 {oa::node1, always},
                 {oa::net, project_only},
                 {oa::width, always},
                 {oa::drill, always}}),
        // port
        rows_of({{oa::layer, always},
                 {oa::node1, always},
                 {oa::name, always},
                 {oa::textposition, always},
                 {oa::shape, always}}),
        // power
        rows_of({{oa::layer, always},
                 {oa::node1, always},
                 {oa::name, always},
                 {oa::textposition, always},
                 {oa::shape, always},
                 {oa::showname, always}}),
    };
    return rows;
}

// Indexed by the value of object_attribute, so both lists must keep the same order. "height"
// stands twice because box_height and text_height share one spelling in the file; no object row
// holds both, so the type of the object settles which is meant.
const char* const object_attribute_names[] = {
    "layer",  "layerfrom", "layerto", "node1",  "node2",        "point1",     "points", "penwidth",
    "width",  "height",    "height",  "drill",  "fillpolygon",  "showname",   "text",   "name",
    "number", "net",       "bold",    "italic", "textposition", "textmirror", "shape",
};

// Searches the list from the start, so the cost grows with the number of nodes. A null list, a
// null node and a node that is not in the list all give -1.
int node_number(const QList<node_data*>* nodes, const node_data* node)
{
    if (nodes == nullptr || node == nullptr)
        return -1;
    return static_cast<int>(nodes->indexOf(const_cast<node_data*>(node)));
}

// Shape numbers are worded separately for each type, so the object type picks the table. Types
// without a shape attribute give an empty text.
QString shape_text(const object_data* object)
{
    switch (object->type) {
    case object_type::pin: return pin_shape_text(object->shape);
    case object_type::pad: return pad_shape_text(object->shape);
    case object_type::port: return port_shape_text(object->shape);
    case object_type::power: return power_shape_text(object->shape);
    default: return QString();
    }
}

int parse_shape(int type, QStringView text)
{
    switch (type) {
    case object_type::pin: return parse_pin_shape(text);
    case object_type::pad: return parse_pad_shape(text);
    case object_type::port: return parse_port_shape(text);
    case object_type::power: return parse_power_shape(text);
    default: return 0;
    }
}

// A node number of the document being read; none (error recorded) when the
// text is no number of a node read so far.
node_data* parse_node(QStringView text, const QString& name, const QList<node_data*>* nodes)
{
    // With no list or an empty one the count is 0 and the range passed on is empty, 0 to -1. The
    // test of the index below then refuses whatever comes back, so nothing is fetched from an
    // empty list.
    const int count = nodes ? static_cast<int>(qMin<qsizetype>(nodes->size(), INT_MAX)) : 0;
    const int index = parse_int_in_range(text, name, 0, count - 1, -1);
    if (index < 0 || index >= count)
        return nullptr;
    return nodes->at(index);
}

// Widths, heights and drills: a missing attribute reads as 0, a present one
// must be a number of 0 or more.
int parse_present_size(QStringView text, bool present, const QString& name)
{
    if (!present)
        return 0;
    return parse_size(text, name);
}

}  // namespace

// An unknown type gets an empty row, so a caller looping over the attributes does nothing. The
// references returned stay valid because both tables are static.
const QVector<object_attribute_entry>& object_attributes(int type)
{
    static const QVector<object_attribute_entry> none;
    if (type < 0 || type >= object_type::count)
        return none;
    return object_rows()[type];
}

const QString& attribute_name(object_attribute attribute)
{
    // Made once: the reader asks for a name per attribute of every object.
    static const QStringList names = name_list(object_attribute_names);
    return names.at(static_cast<int>(attribute));
}

// board_only depends on the kind of document, project_only and library_only on the kind of file. A
// pad's net is therefore written in a project but left out of a footprint file. A value that is no
// enumerator counts as absent.
bool presence_holds(presence when, bool schematic, int file_type)
{
    switch (when) {
    case always: return true;
    case board_only: return !schematic;
    case project_only: return file_type == project_file;
    case library_only: return file_type != project_file;
    }
    return false;
}

bool attribute_present_in(presence when, const object_context& context)
{
    return presence_holds(when, context.schematic, context.file_type);
}

namespace {

bool append_point_attribute(QByteArray& output, QLatin1String name, const QPoint& point)
{
    // The single point is passed as an array of one, so (3, -4) becomes "3,-4" in quotes. The
    // result is false when it lies outside the scene.
    return xml_form::append_points_attribute(output, name, &point, 1);
}

void append_yes_no_attribute(QByteArray& output, QLatin1String name, bool value)
{
    xml_form::append_attribute(output, name, yes_no_text(value));
}

// Widths, heights, drills and board pen widths, which the reader takes from
// 0 up to the scene's span.
void append_size_attribute(QByteArray& output, QLatin1String name, qint64 size,
                           object_context& context)
{
    // The size is written even when it is out of range; the flag tells the caller that the reader
    // would not take the output.
    if (!size_in_scene(size))
        context.out_of_range = true;
    xml_form::append_attribute(output, name, size);
}

}  // namespace

// Always appends the attribute and leaves trouble in the context: node_missing or out_of_range.
// The flags are set here but never cleared, so one context can gather the result of many objects
// and is to be looked at after the last.
void append_object_attribute(QByteArray& output, const object_data* object,
                             object_attribute attribute, object_context& context)
{
    using xml_form::append_attribute;
    const QLatin1String name(object_attribute_names[static_cast<int>(attribute)]);
    switch (attribute) {
    case oa::layer:
    case oa::layerfrom: return append_attribute(output, name, layer_key(object->layerfrom));
    case oa::layerto: return append_attribute(output, name, layer_key(object->layerto));
    case oa::node1:
    case oa::node2: {
        const node_data* node = attribute == oa::node1 ? object->node1 : object->node2;
        // A prepared node_numbers map is preferred, since the fallback searches the whole node
        // list for each reference. Both ways give -1 for an unknown node, which is written as such
        // and flagged.
        const int index = context.node_numbers ? context.node_numbers->value(node, -1)
                                               : node_number(context.nodes, node);
        if (index < 0)
            context.node_missing = true;
        return append_attribute(output, name, index);
    }
    case oa::point1:
        if (!append_point_attribute(output, name, object->point1))
            context.out_of_range = true;
        return;
    case oa::points:
        if (!xml_form::append_points_attribute(output, name, object->points.constData(),
                                               object->points.size()))
            context.out_of_range = true;
        return;
    case oa::penwidth: {
        // The same field has two forms in the file: a schematic names a pen weight, while a board
        // writes the number and has it checked against the scene's span.
        const int width = truncate_to_int(object->penwidth);
        if (context.schematic)
            return append_attribute(output, name, pen_weight_text(width, true));
        return append_size_attribute(output, name, width, context);
    }
    case oa::width: return append_size_attribute(output, name, object->width, context);
    case oa::box_height: return append_size_attribute(output, name, object->height, context);
    case oa::text_height:
        if (object->text_height < least_text_height || object->text_height > greatest_text_height)
            context.out_of_range = true;
        return append_attribute(output, name, object->text_height);
    case oa::drill: return append_size_attribute(output, name, object->drill, context);
    case oa::fillpolygon:
    // Both attributes live in the fill field, so what it means depends on the object type: filled
    // for a shape, name shown for a power object.
    case oa::showname: return append_yes_no_attribute(output, name, object->fill != 0);
    case oa::text:
    case oa::name: return append_attribute(output, name, object->text.get());
    case oa::number: return append_attribute(output, name, object->number);
    // The net belongs to the node, not to the pad or via; an object without a node writes 0.
    case oa::net: return append_attribute(output, name, object->node1 ? object->node1->net : 0);
    case oa::bold: return append_yes_no_attribute(output, name, object->bold != 0);
    case oa::italic: return append_yes_no_attribute(output, name, object->italic != 0);
    case oa::textposition:
        return append_attribute(output, name, position_text(object->textposition));
    case oa::textmirror: return append_yes_no_attribute(output, name, object->textmirror != 0);
    case oa::shape: return append_attribute(output, name, shape_text(object));
    }
}

// The counterpart of append_object_attribute. Each call sets the fields of one attribute, so
// fields without an attribute in the object's row keep their former values until
// finish_read_object supplies some of them.
void decode_object_attribute(object_data* object, object_attribute attribute, QStringView text,
                             bool present, const object_context& context)
{
    const QString& name = attribute_name(attribute);
    switch (attribute) {
    case oa::layer:
        object->layerfrom = static_cast<quint8>(parse_layer_of_kind(text, context.schematic));
        // A single layer attribute stands for both ends of the layer range, so objects on one
        // layer have layerfrom equal to layerto.
        object->layerto = object->layerfrom;
        break;
    case oa::layerfrom:
        object->layerfrom = static_cast<quint8>(parse_layer_of_kind(text, context.schematic));
        break;
    case oa::layerto:
        object->layerto = static_cast<quint8>(parse_layer_of_kind(text, context.schematic));
        break;
    case oa::node1: object->node1 = parse_node(text, name, context.nodes); break;
    case oa::node2: object->node2 = parse_node(text, name, context.nodes); break;
    case oa::point1: object->point1 = parse_point(text, name); break;
    case oa::points:
        // An empty text is not parsed at all, so the object keeps the points it had.
        if (!text.isEmpty())
            parse_polygon(text, object->points.edit(), name);
        break;
    case oa::penwidth:
        // A pen weight goes to its parser whether or not the attribute was present; a board width
        // that is absent reads as 0.
        object->penwidth = context.schematic ? parse_pen_weight(text, true)
                                             : parse_present_size(text, present, name);
        break;
    case oa::width: object->width = parse_present_size(text, present, name); break;
    case oa::box_height: object->height = parse_present_size(text, present, name); break;
    case oa::text_height:
        // The cast keeps only what fits in a qint8, so this relies on parse_text_height returning
        // a value of at most 127.
        object->text_height = static_cast<qint8>(parse_text_height(text, name));
        break;
    case oa::drill: object->drill = parse_present_size(text, present, name); break;
    case oa::fillpolygon:
    case oa::showname: object->fill = parse_yes_no(text) ? 1 : 0; break;
    case oa::text:
    case oa::name: object->text = text.toString(); break;
    case oa::number: object->number = parse_int(text); break;
    case oa::net:
        // Needs node1 decoded before it, otherwise the net is dropped. Objects sharing a node
        // write to the same net field, so the last one read decides its value.
        if (object->node1)
            object->node1->net = parse_int(text);
        break;
    case oa::bold: object->bold = parse_yes_no(text) ? 1 : 0; break;
    case oa::italic: object->italic = parse_yes_no(text) ? 1 : 0; break;
    case oa::textposition: object->textposition = parse_position(text); break;
    case oa::textmirror: object->textmirror = parse_yes_no(text) ? 1 : 0; break;
    case oa::shape: object->shape = static_cast<quint8>(parse_shape(object->type, text)); break;
    }
}

// parse_node leaves a null pointer for a bad node number, and this tells afterwards whether the
// object has the nodes its type needs. A wire needs both ends; types placed by points need none
// and pass.
bool object_nodes_complete(const object_data* object)
{
    switch (object->type) {
    case object_type::wire: return object->node1 != nullptr && object->node2 != nullptr;
    case object_type::pin:
    case object_type::pad:
    case object_type::via:
    case object_type::port:
    case object_type::power: return object->node1 != nullptr;
    default: return true;
    }
}

// With a held list the object is only appended there and not inserted into the scene, so the
// caller still has to do that. The geometry is updated last, when nodes and component are already
// linked.
object_data* place_object(myGraphicsScene* scene, object_data* object, component_data* component,
                          QList<object_data*>* held)
{
    attach_to_nodes(object);
    if (held != nullptr)
        held->append(object);
    else
        scene->insert_object_by_layer(object);
    if (component != nullptr)
        add_to_component(component, object);
    update_object_geometry(object);
    return object;
}

// Supplies the fields that the attribute rows leave out, so it has to run after the attributes are
// decoded.
void finish_read_object(object_data* object, const object_context& context)
{
    switch (object->type) {
    case object_type::via:
        // The file carries one width for a via, so a width of 60 gives a height of 60 as well.
        object->height = object->width;
        object->shape = 0;
        break;
    case object_type::ident:
        // On a board an ident has its own text height, bold and italic attributes, which must not
        // be overwritten. In a schematic it carries none and falls through to the fixed values.
        if (!context.schematic)
            break;
        [[fallthrough]];
    case object_type::pin:
    case object_type::port:
    case object_type::power:
    case object_type::value:
        object->text_height = 8;
        object->bold = 0;
        object->italic = 0;
        break;
    case object_type::wire:
        // A schematic wire has no penwidth attribute and takes the width from the document style,
        // so the style must be set before wires are finished. A board wire keeps the width it
        // read.
        if (context.schematic)
            object->penwidth = document_style.SCH_pen_width_wire;
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Part elements

namespace {

using pa = part_attribute;

// Indexed by the value of part_attribute; a new enumerator needs its name at the same position.
const char* const part_attribute_names[] = {
    "idstamp",        "alias",       "name",          "value",   "pinnumbervisible",
    "pinnamevisible", "ungatedpins", "footprintlink", "devices", "anchorpoint",
};

}  // namespace

const QVector<part_attribute_entry>& part_attributes(bool schematic)
{
    // A symbol carries either footprintlink or devices, never both: the first in a project, the
    // second in a library file. Footprints have footprintlink in both and no devices.
    static const QVector<part_attribute_entry> symbol_row = {
        {pa::idstamp, always},
        {pa::alias, always},
        {pa::name, always},
        {pa::value, always},
        {pa::pinnumbervisible, always},
        {pa::pinnamevisible, always},
        {pa::ungatedpins, always},
        {pa::footprintlink, project_only},
        {pa::devices, library_only},
        {pa::anchorpoint, project_only},
    };
    static const QVector<part_attribute_entry> footprint_row = {
        {pa::idstamp, always}, {pa::alias, always},         {pa::name, always},
        {pa::value, always},   {pa::footprintlink, always}, {pa::anchorpoint, project_only},
    };
    return schematic ? symbol_row : footprint_row;
}

const QString& part_attribute_name(part_attribute attribute)
{
    static const QStringList names = name_list(part_attribute_names);
    return names.at(static_cast<int>(attribute));
}

// The result is false only for an anchor point outside the scene, and the attribute is appended
// even then. Unlike the object writer, this has no context to flag, so the caller must look at the
// result.
bool append_part_attribute(QByteArray& output, const component_data* component,
                           part_attribute attribute)
{
    using xml_form::append_attribute;
    const QLatin1String name(part_attribute_names[static_cast<int>(attribute)]);
    switch (attribute) {
    case pa::idstamp: append_attribute(output, name, component->idstamp); break;
    case pa::alias: append_attribute(output, name, component->alias); break;
    case pa::name: append_attribute(output, name, component->name); break;
    case pa::value: append_attribute(output, name, component->value); break;
    case pa::pinnumbervisible:
        append_yes_no_attribute(output, name, component->pinnumbervisible != 0);
        break;
    case pa::pinnamevisible:
        append_yes_no_attribute(output, name, component->pinnamevisible != 0);
        break;
    case pa::ungatedpins: append_attribute(output, name, component->ungatedpins); break;
    case pa::footprintlink: append_attribute(output, name, component->footprintlink); break;
    case pa::devices: append_attribute(output, name, component->devices); break;
    case pa::anchorpoint: return append_point_attribute(output, name, component->anchorpoint);
    }
    return true;
}

void decode_part_attribute(component_data* component, part_attribute attribute, QStringView text)
{
    switch (attribute) {
    case pa::idstamp: component->idstamp = parse_int(text); break;
    case pa::alias: component->alias = text.toString(); break;
    case pa::name: component->name = text.toString(); break;
    case pa::value: component->value = text.toString(); break;
    case pa::pinnumbervisible: component->pinnumbervisible = parse_yes_no(text) ? 1 : 0; break;
    case pa::pinnamevisible: component->pinnamevisible = parse_yes_no(text) ? 1 : 0; break;
    case pa::ungatedpins: component->ungatedpins = text.toString(); break;
    case pa::footprintlink: component->footprintlink = text.toString(); break;
    case pa::devices: component->devices = text.toString(); break;
    case pa::anchorpoint:
        // The attribute name is passed along for the parser, as parse_point is given it for object
        // points too.
        component->anchorpoint = parse_point(text, part_attribute_name(attribute));
        break;
    }
}

// ---------------------------------------------------------------------------
// Library paths

bool library_file_path(const QString& directory, const QString& relative_path, QString& result)
{
    // Cleared first, so every refusal below leaves an empty result and never a path from an
    // earlier call.
    result.clear();
    if (relative_path.isEmpty() || directory.isEmpty())
        return false;
    // Judge the path with "\" read as a separator too, so that a link written
    // on another system cannot climb out either.
    QString judged = relative_path;
    judged.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The leading slash is tested apart from isAbsolutePath, whose answer depends on the platform.
    // After the replacement a network path such as "\\host\share" starts with a slash and is
    // refused here as well.
    if (judged.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(judged))
        return false;
    if (judged.size() >= 2 && judged.at(1) == QLatin1Char(':') && judged.at(0).isLetter())
        return false;  // a drive letter ("C:..." or "C:/...")
    // Cleaning resolves inner steps before the test: "a/../b" becomes "b" and passes, while
    // "a/../../b" becomes "../b" and is refused. A name such as "..a" is no step upwards and
    // passes. This works on the text alone, so the file need not exist.
    const QString cleaned = QDir::cleanPath(judged);
    if (cleaned == QLatin1String(".") || cleaned == QLatin1String("..")
        || cleaned.startsWith(QLatin1String("../")))
        return false;

    const QString base = QDir::cleanPath(directory);
    // The join uses the path as given, since the copy with replaced separators serves only for
    // judging.
    const QString joined = QDir::cleanPath(base + QLatin1Char('/') + relative_path);
    // The closing slash keeps a sibling from matching: "/lib2/x" does not start with "/lib/". A
    // base of "/" already ends with one and must not get a second. Equal sizes below mean that the
    // path names the directory itself, not a file in it.
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    if (!joined.startsWith(prefix) || joined.size() == prefix.size())
        return false;
    result = joined;
    return true;
}

}  // namespace file_format
