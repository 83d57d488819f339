/*
 * Builds the XML text of a project, symbol file or footprint file in memory and passes it to the
 * container for an all-or-nothing save. write_file() resets the state, writes the declaration and
 * lets write_project() or write_part_file() append the elements in file order. The methods for
 * nodes, objects and parts read write_target and node_numbers, so set_target() must have run for
 * the current document before them. A record the reader would not accept does not stop the pass:
 * it sets refusal, which is tested once at the end, before store() touches the disk.
 */
#include "fileio/writer.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "fileio/checked_save.h"
#include "fileio/codecs.h"
#include "fileio/container.h"
#include "fileio/format.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/settings.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

// Keeps the view and scene of the last document written after the save has ended; set_target()
// replaces both for the next one.
write_target_state write_target;

namespace {

// xml_writer has no tr() of its own, so messages are looked up under its name as the translation
// context.
QString writer_tr(const char* text) { return QCoreApplication::translate("xml_writer", text); }

// The rich text of a text document as HTML without a character-set
// declaration (the file's own encoding is the one that counts).
QString document_html(const QTextEdit* editor)
{
    QString html = editor->document()->toHtml();
    // Just this exact spelling is removed; a declaration written any other way would stay in the
    // text.
    html.remove(QLatin1String("<meta charset=\"utf-8\" />"));
    return html;
}

}  // namespace

// A linear search that returns the first match. The cast is there because the list holds non-const
// pointers; the node is not changed.
int node_index(const QList<node_data*>& list, const node_data* node)
{
    return static_cast<int>(list.indexOf(const_cast<node_data*>(node)));
}

// Returns false so that a caller can report and leave in one statement.
bool xml_writer::fail(const QString& reason)
{
    checked_save::report_failure(main_window, file_name, reason);
    return false;
}

namespace {

// The text goes to be compressed in pieces of about this many bytes.
constexpr qsizetype piece_bytes = 256 * 1024;

}  // namespace

xml_writer::xml_writer() = default;
xml_writer::~xml_writer() = default;

// begin_tag() calls this before it appends anything, so a piece ends between two lines and cannot
// split a tag or a UTF-8 character. Without pieces, or below the limit, the text stays in
// output_buffer.
void xml_writer::hand_over_piece()
{
    if (output_buffer.size() >= piece_bytes && pieces)
        pieces->add(output_buffer);
}

bool xml_writer::store()
{
    // Moved into a local so that the writer holds no pieces after the save, whichever way it ends.
    // A text that never reached the limit takes the one-buffer save; otherwise output_buffer is
    // the tail that follows the pieces.
    const std::unique_ptr<container::block_writer> handed = std::move(pieces);
    if (!handed || handed->size() == 0)
        return container::save(main_window, file_name, output_buffer);
    return container::save(main_window, file_name, *handed, output_buffer);
}

// Adds 48 bytes per node and 160 per object to a base of 65536. For example, 100 nodes and 200
// objects give 65536 + 4800 + 32000 = 102336. A low guess costs a reallocation, not a wrong file.
qsizetype xml_writer::expected_size() const
{
    // About what a large board takes per node and per object, and more for
    // the root's settings and the text documents.
    qsizetype size = 64 * 1024;
    const auto add_view = [&size](const myGraphicsView* view) {
        size += 48 * view->nodes().size();
        if (view->doc_scene != nullptr)
            size += 160 * view->doc_scene->objects().size();
    };
    if (type == file_format::project_file) {
        for (const myGraphicsView* view : std::as_const(graphic_views))
            add_view(view);
    } else if (current_view != nullptr) {
        add_view(current_view);
    }
    return size;
}

// The order of the resets matters: expected_size() branches on the type, and hand_over_piece()
// needs the new block writer before the first element begins.
bool xml_writer::write_file(const QString& path, int file_type_to_write,
                            const QString& version_text)
{
    file_name = path;
    version = version_text;
    depth = 0;
    type = file_type_to_write;
    refusal.clear();
    output_buffer.clear();
    // Capped at 262144 + 65536 = 327680 bytes, because a longer text is handed over in pieces. The
    // extra quarter leaves room for the element that carries the buffer past the limit before the
    // next begin_tag() checks it.
    output_buffer.reserve(std::min(expected_size(), piece_bytes + piece_bytes / 4));
    pieces = std::make_unique<container::block_writer>();

    xml_form::append_line(output_buffer, depth, xml_form::declaration_body());
    switch (type) {
    case file_format::symbol_file:
    case file_format::footprint_file:
    case file_format::project_file:
        xml_form::append_line(output_buffer, depth,
                              xml_form::doctype_body(file_format::root_element(type)));
        if (type == file_format::project_file)
            write_project();
        else
            write_part_file(type);
        break;
    default: break;
    }

    if (!refusal.isEmpty()) {
        // A file the reader would refuse is not written; the old one stays.
        output_buffer.clear();
        // Pieces already handed over belong to the refused text, so they are dropped along with
        // the buffer.
        pieces.reset();
        return fail(refusal);
    }
    return store();
}

// The text skips the element methods, so no pieces are collected and store() saves output_buffer
// whole.
bool xml_writer::write_editor_text(const QString& path, QTextEdit* editor)
{
    file_name = path;
    output_buffer = editor->toPlainText().toUtf8();
    return store();
}

// Must run before anything that writes nodes, objects or parts. The numbers are cleared first, so
// a null view leaves none from the previous document behind.
void xml_writer::set_target(myGraphicsView* view, myGraphicsScene* scene)
{
    write_target.view = view;
    write_target.scene = scene;
    node_numbers.clear();
    if (view == nullptr)
        return;
    node_numbers.reserve(view->nodes().size());
    for (qsizetype i = 0; i < view->nodes().size(); ++i) {
        // A node listed twice keeps its first position, as a search would.
        const node_data* node = view->nodes().at(i);
        // QHash::insert would overwrite the earlier number. With the list A, B, A, node A keeps 0
        // and B gets 1, which agrees with node_index().
        if (!node_numbers.contains(node))
            node_numbers.insert(node, static_cast<int>(i));
    }
}

// Leaves the tag open for attributes; the caller must finish it with end_tag() or end_empty_tag().
void xml_writer::begin_tag(QLatin1String element)
{
    hand_over_piece();
    xml_form::append_tag_start(output_buffer, depth);
    output_buffer.append(element.data(), element.size());
}

void xml_writer::add_attribute(const char* name, QStringView value)
{
    xml_form::append_attribute(output_buffer, QLatin1String(name), value);
}

void xml_writer::add_attribute(const char* name, qint64 value)
{
    xml_form::append_attribute(output_buffer, QLatin1String(name), value);
}

// The lengths are given outright: two bytes here and four in end_empty_tag(), line feed included.
void xml_writer::end_tag() { output_buffer.append(">\n", 2); }

void xml_writer::end_empty_tag() { output_buffer.append(" />\n", 4); }

// depth must be back at the value it had in begin_tag(), so callers decrease it first; otherwise
// the closing line is indented as a child.
void xml_writer::closing_tag(QLatin1String element)
{
    xml_form::append_tag_start(output_buffer, depth);
    output_buffer.append('/');
    output_buffer.append(element.data(), element.size());
    end_tag();
}

void xml_writer::write_project()
{
    // QLatin1String does not own its bytes, so this array has to live until the closing tag is
    // written.
    const QByteArray root = file_format::root_element(file_format::project_file).toLatin1();
    begin_tag(QLatin1String(root));
    add_attribute(file_format::attr_name::version, version);
    // Called before the loop below, which turns the settings into attributes in table order.
    settings_from_style();
    for (int row = 0; row < settings_count; ++row) {
        // The keys are plain ASCII names.
        const QByteArray key = settings_table[row].key.toLatin1();
        xml_form::append_attribute(output_buffer, QLatin1String(key),
                                   file_format::settings_attribute_text(row));
    }
    end_tag();
    ++depth;
    // With no main window or no tabs the count is 0, and the root is written with its settings but
    // without documents.
    QTabWidget* tabs = main_window ? main_window->document_tabs : nullptr;
    const int count = tabs ? tabs->count() : 0;
    for (int index = 0; index < count; ++index)
        write_document(index);
    --depth;
    closing_tag(QLatin1String(root));
}

// Tabs of other kinds, and widgets that are not of the class their kind calls for, add nothing to
// the file. The casts are tested before begin_tag(), so no element is left half written.
void xml_writer::write_document(int tab_index)
{
    using namespace file_format;
    QWidget* widget = main_window->document_tabs->widget(tab_index);
    const int kind = main_window->document_kind(widget);
    const QLatin1String element(document_element);

    if (kind == text_document) {
        const auto* editor = qobject_cast<const QTextEdit*>(widget);
        if (editor == nullptr)
            return;
        begin_tag(element);
        add_attribute(attr_name::name, editor->objectName());
        add_attribute(attr_name::type, document_type_text(text_document));
        add_attribute(attr_name::html, document_html(editor));
        end_tag();
        closing_tag(element);
        return;
    }
    if (kind != sheet_document && kind != board_document)
        return;
    auto* view = qobject_cast<myGraphicsView*>(widget);
    if (view == nullptr)
        return;
    // The nodes, objects and parts below are all written from this target, and the object
    // references use its numbering.
    set_target(view, view->doc_scene);

    begin_tag(element);
    add_attribute(attr_name::name, view->name);
    add_attribute(attr_name::type, document_type_text(kind));
    if (type == project_file) {
        if (kind == sheet_document) {
            add_attribute(attr_name::pagewidth, view->page_width);
            add_attribute(attr_name::pageheight, view->page_height);
            // A missing title gives an empty string, so its attribute is still written.
            auto title_text = [](const object_data* title) {
                return title ? title->text : QString();
            };
            add_attribute(attr_name::organization, title_text(view->title_organization));
            add_attribute(attr_name::title, title_text(view->title_title));
            add_attribute(attr_name::docnum, title_text(view->title_doc_number));
            add_attribute(attr_name::rev, title_text(view->title_revision));
            // A sheet with unsaved changes is dated today.  This changes the
            // document itself and is not an undoable edit.
            if (view->title_date != nullptr && view->undo_stack.canUndo()) {
                view->title_date->text =
                    QLocale::system().toString(QDate::currentDate(), QStringLiteral("d MMMM yyyy"));
                // The text has just changed, so the geometry derived from it is brought up to
                // date.
                update_object_geometry(view->title_date);
            }
            add_attribute(attr_name::date, title_text(view->title_date));
        } else {
            // False means the point cannot be read back. The element is still completed, and
            // write_file() discards the text at the end.
            if (!xml_form::append_points_attribute(output_buffer, QLatin1String(attr_name::origin),
                                                   &view->origin, 1))
                refuse(writer_tr("The origin of the document \"%1\"").arg(view->name));
        }
    }
    end_tag();
    ++depth;
    write_nodes();
    if (write_target.scene != nullptr) {
        for (const object_data* object : write_target.scene->objects()) {
            // Objects with an owner are skipped here because write_component() writes each part's
            // own list inside the part's element; they would otherwise appear twice.
            if (object->owner == nullptr)
                write_object(object);
        }
    }
    for (const component_data* component : view->components)
        write_component(component);
    --depth;
    closing_tag(element);
}

// The target may be set to null here, since write_component(), which dereferences the view, is
// reached after the test for a part being edited.
void xml_writer::write_part_file(int part_file_type)
{
    set_target(current_view, current_scene);
    const QByteArray root = file_format::root_element(part_file_type).toLatin1();
    begin_tag(QLatin1String(root));
    add_attribute(file_format::attr_name::version, version);
    end_tag();
    ++depth;
    if (current_view != nullptr && current_view->edited_component != nullptr)
        write_component(current_view->edited_component);
    else
        refusal = writer_tr("There is no part to write");
    --depth;
    closing_tag(QLatin1String(root));
}

// The index is the position in the list. A node listed twice therefore gets two elements, while
// node_numbers holds the first position for it.
void xml_writer::write_nodes()
{
    using namespace file_format;
    const QList<node_data*>& nodes = write_target.view->nodes();
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        begin_tag(QLatin1String(node_element));
        add_attribute(attr_name::index, i);
        if (!xml_form::append_points_attribute(output_buffer, QLatin1String(attr_name::point),
                                               &nodes.at(i)->point, 1))
            refuse(writer_tr("A node of the document \"%1\"").arg(write_target.view->name));
        end_empty_tag();
    }
}

namespace {

// The element names of the object types, as the file spells them.
QLatin1String object_element(int type)
{
    // Static because the returned QLatin1String points into these arrays; built on the first call
    // and not changed afterwards, so the pointers stay valid. A type outside the table gives an
    // empty name.
    static const std::vector<QByteArray> names = [] {
        std::vector<QByteArray> list;
        for (int t = 0; t < object_type::count; ++t)
            list.push_back(object_element_name(t).toLatin1());
        return list;
    }();
    if (type < 0 || type >= static_cast<int>(names.size()))
        return QLatin1String();
    return QLatin1String(names[static_cast<size_t>(type)]);
}

}  // namespace

void xml_writer::write_object(const object_data* object)
{
    using namespace file_format;
    // Carries facts both ways: it tells the attribute code about the document, and brings back
    // node_missing and out_of_range, which are tested once the element is complete.
    object_context context;
    context.schematic = write_target.view->is_schematic != 0;
    context.file_type = type;
    context.nodes = &write_target.view->nodes();
    // Gives the attribute code a hash lookup in place of a search through the node list for every
    // reference.
    context.node_numbers = &node_numbers;

    begin_tag(object_element(object->type));
    // The table fixes which attributes this object type has and their order; the condition drops
    // those that do not belong in this kind of document or file.
    for (const object_attribute_entry& entry : object_attributes(object->type)) {
        if (attribute_present_in(entry.when, context))
            append_object_attribute(output_buffer, object, entry.attribute, context);
    }
    end_empty_tag();

    // Such a file could not be opened again: refuse the whole save.
    if (context.node_missing && refusal.isEmpty()) {
        // Set without refuse(), whose text speaks of the drawing area. If the object is also out
        // of range, the call below finds this reason and keeps it.
        refusal =
            writer_tr(
                "A %1 of the document \"%2\" has a node that is not in the document's node list")
                .arg(object_element_name(object->type), write_target.view->name);
    }
    if (context.out_of_range) {
        refuse(writer_tr("A %1 of the document \"%2\"")
                   .arg(object_element_name(object->type), write_target.view->name));
    }
}

// Records the reason and returns, so writing goes on to the end. With two bad records the message
// names the one written first.
void xml_writer::refuse(const QString& what)
{
    if (!refusal.isEmpty())
        return;
    refusal = writer_tr("%1 lies outside the drawing area (%2 to %3 in x and y) or has a size "
                        "out of range, and the file could not be opened again")
                  .arg(what)
                  .arg(-scene_reach)
                  .arg(scene_reach);
}

void xml_writer::write_component(const component_data* component)
{
    using namespace file_format;
    const bool schematic = write_target.view->is_schematic != 0;
    const QLatin1String element(schematic ? symbol_element : footprint_element);
    // The one tag with two spaces between its name and its first attribute.
    begin_tag(element);
    output_buffer.append(' ');
    bool readable = true;
    for (const part_attribute_entry& entry : part_attributes(schematic)) {
        // The compound assignment evaluates its right side even when readable is already false, so
        // the remaining attributes are still appended.
        if (presence_holds(entry.when, schematic, type))
            readable &= append_part_attribute(output_buffer, component, entry.attribute);
    }
    if (!readable) {
        refuse(writer_tr("The anchor point of %1 in the document \"%2\"")
                   .arg(component->name, write_target.view->name));
    }
    end_tag();
    ++depth;
    // In a project the nodes belong to the document and are already written ahead of its parts, so
    // a part holds just its own objects. In a part file the nodes and the whole scene go inside
    // the part's element, whatever owner an object has.
    if (type == project_file) {
        for (const object_data* object : component->objects)
            write_object(object);
    } else {
        write_nodes();
        if (write_target.scene != nullptr) {
            for (const object_data* object : write_target.scene->objects())
                write_object(object);
        }
    }
    --depth;
    closing_tag(element);
}
