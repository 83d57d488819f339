#include "fileio/writer.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "fileio/checked_save.h"
#include "fileio/codecs.h"
#include "fileio/container.h"
#include "fileio/format.h"
#include "canvas/documents.h"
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

write_target_state write_target;

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("xml_writer", text);
}

// The rich text of a text document as HTML without a character-set
// declaration (the file's own encoding is the one that counts).
QString document_html(const QTextEdit* editor)
{
    QString html = editor->document()->toHtml();
    html.remove(QLatin1String("<meta charset=\"utf-8\" />"));
    return html;
}

} // namespace

int node_index(const QList<node_data*>& list, const node_data* node)
{
    return static_cast<int>(list.indexOf(const_cast<node_data*>(node)));
}

QString xml_writer::quote_attribute(const QString& text)
{
    return xml_form::quote_attribute(text);
}

QString xml_writer::quote_int(qint64 number)
{
    return xml_form::quote_int(number);
}

bool xml_writer::fail(const QString& reason)
{
    checked_save::report_failure(main_window, file_name, reason);
    return false;
}

bool xml_writer::store()
{
    return container::save(main_window, file_name, output_buffer);
}

bool xml_writer::write_file(const QString& path, int file_type_to_write,
                            const QString& version_text)
{
    file_name = path;
    version = version_text;
    depth = 0;
    type = file_type_to_write;
    refusal.clear();
    output_buffer.clear();

    current_line = xml_form::declaration_body();
    emit_line();
    switch (type) {
    case file_format::symbol_file:
    case file_format::footprint_file:
    case file_format::project_file:
        current_line = xml_form::doctype_body(file_format::root_element(type));
        emit_line();
        if (type == file_format::project_file)
            write_project();
        else
            write_part_file(type);
        break;
    default:
        break;
    }

    if (!refusal.isEmpty()) {
        // A file the reader would refuse is not written; the old one stays.
        output_buffer.clear();
        return fail(refusal);
    }
    return store();
}

bool xml_writer::write_editor_text(const QString& path, QTextEdit* editor)
{
    file_name = path;
    output_buffer = editor->toPlainText().toUtf8();
    return store();
}

void xml_writer::set_target(myGraphicsView* view, myGraphicsScene* scene)
{
    write_target.view = view;
    write_target.scene = scene;
    node_numbers.clear();
    if (view == nullptr)
        return;
    node_numbers.reserve(view->nodes.size());
    for (qsizetype i = 0; i < view->nodes.size(); ++i) {
        // A node listed twice keeps its first position, as a search would.
        const node_data* node = view->nodes.at(i);
        if (!node_numbers.contains(node))
            node_numbers.insert(node, static_cast<int>(i));
    }
}

void xml_writer::emit_line()
{
    xml_form::append_line(output_buffer, depth, current_line);
}

void xml_writer::begin_line(const QString& element)
{
    current_line = element;
}

void xml_writer::add_attribute(const char* name, const QString& quoted_value)
{
    current_line += QLatin1Char(' ');
    current_line += QLatin1String(name);
    current_line += QLatin1Char('=');
    current_line += quoted_value;
}

void xml_writer::add_attribute(const QString& name, const QString& quoted_value)
{
    current_line += QLatin1Char(' ');
    current_line += name;
    current_line += QLatin1Char('=');
    current_line += quoted_value;
}

void xml_writer::write_project()
{
    const QString root = file_format::root_element(file_format::project_file);
    begin_line(root);
    add_attribute(file_format::attr_name::version, quote_attribute(version));
    settings_from_style();
    for (int row = 0; row < settings_count; ++row) {
        add_attribute(settings_table[row].key,
                      quote_attribute(file_format::settings_attribute_text(row)));
    }
    emit_line();
    ++depth;
    QTabWidget* tabs = main_window ? main_window->document_tabs : nullptr;
    const int count = tabs ? tabs->count() : 0;
    for (int index = 0; index < count; ++index)
        write_document(index);
    --depth;
    current_line = QLatin1Char('/') + root;
    emit_line();
}

void xml_writer::write_document(int tab_index)
{
    using namespace file_format;
    QWidget* widget = main_window->document_tabs->widget(tab_index);
    const int kind = main_window->document_kind(widget);
    const QString element = QLatin1String(document_element);

    if (kind == text_document) {
        const auto* editor = qobject_cast<const QTextEdit*>(widget);
        if (editor == nullptr)
            return;
        begin_line(element);
        add_attribute(attr_name::name, quote_attribute(editor->objectName()));
        add_attribute(attr_name::type, quote_attribute(document_type_text(text_document)));
        add_attribute(attr_name::html, quote_attribute(document_html(editor)));
        emit_line();
        current_line = QLatin1Char('/') + element;
        emit_line();
        return;
    }
    if (kind != sheet_document && kind != board_document)
        return;
    auto* view = qobject_cast<myGraphicsView*>(widget);
    if (view == nullptr)
        return;
    set_target(view, view->doc_scene);

    begin_line(element);
    add_attribute(attr_name::name, quote_attribute(view->name));
    add_attribute(attr_name::type, quote_attribute(document_type_text(kind)));
    if (type == project_file) {
        if (kind == sheet_document) {
            add_attribute(attr_name::pagewidth, quote_int(view->page_width));
            add_attribute(attr_name::pageheight, quote_int(view->page_height));
            auto title_text = [](const object_data* title) {
                return title ? title->text : QString();
            };
            add_attribute(attr_name::organization, quote_attribute(title_text(view->title_organization)));
            add_attribute(attr_name::title, quote_attribute(title_text(view->title_title)));
            add_attribute(attr_name::docnum, quote_attribute(title_text(view->title_doc_number)));
            add_attribute(attr_name::rev, quote_attribute(title_text(view->title_revision)));
            // A sheet with unsaved changes is dated today.  This changes the
            // document itself and is not an undoable edit.
            if (view->title_date != nullptr && view->undo_stack.canUndo()) {
                view->title_date->text =
                    QLocale::system().toString(QDate::currentDate(), QStringLiteral("d MMMM yyyy"));
                update_object_geometry(view->title_date);
            }
            add_attribute(attr_name::date, quote_attribute(title_text(view->title_date)));
        } else {
            add_attribute(attr_name::origin, quote_attribute(point_text(view->origin)));
        }
    }
    emit_line();
    ++depth;
    write_nodes();
    if (write_target.scene != nullptr) {
        for (const object_data* object : write_target.scene->objects) {
            if (object->owner == nullptr)
                write_object(object);
        }
    }
    for (const component_data* component : view->components)
        write_component(component);
    --depth;
    current_line = QLatin1Char('/') + element;
    emit_line();
}

void xml_writer::write_part_file(int part_file_type)
{
    set_target(current_view, current_scene);
    const QString root = file_format::root_element(part_file_type);
    begin_line(root);
    add_attribute(file_format::attr_name::version, quote_attribute(version));
    emit_line();
    ++depth;
    if (current_view != nullptr && current_view->edited_component != nullptr)
        write_component(current_view->edited_component);
    else
        refusal = tr("There is no part to write");
    --depth;
    current_line = QLatin1Char('/') + root;
    emit_line();
}

void xml_writer::write_nodes()
{
    using namespace file_format;
    const QList<node_data*>& nodes = write_target.view->nodes;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        begin_line(QLatin1String(node_element));
        add_attribute(attr_name::index, quote_int(i));
        add_attribute(attr_name::point, quote_attribute(point_text(nodes.at(i)->point)));
        current_line += QLatin1String(" /");
        emit_line();
    }
}

void xml_writer::write_object(const object_data* object)
{
    using namespace file_format;
    object_context context;
    context.schematic = write_target.view->is_schematic != 0;
    context.file_type = type;
    context.nodes = &write_target.view->nodes;
    context.node_numbers = &node_numbers;

    const QString element = object_element_name(object->type);
    begin_line(element);
    for (const object_attribute_entry& entry : object_attributes(object->type)) {
        if (!attribute_present_in(entry.when, context))
            continue;
        add_attribute(attribute_name(entry.attribute),
                      quote_attribute(encode_object_attribute(object, entry.attribute, context)));
    }
    current_line += QLatin1String(" /");
    emit_line();

    // Such a file could not be opened again: refuse the whole save.
    if (context.node_missing && refusal.isEmpty()) {
        refusal = tr("A %1 of the document \"%2\" has a node that is not in the document's node list")
                      .arg(element, write_target.view->name);
    }
}

void xml_writer::write_component(const component_data* component)
{
    using namespace file_format;
    const bool schematic = write_target.view->is_schematic != 0;
    const QString element = part_element(schematic);
    // The one tag with two spaces between its name and its first attribute.
    begin_line(element + QLatin1Char(' '));
    for (const part_attribute_entry& entry : part_attributes(schematic)) {
        if (presence_holds(entry.when, schematic, type)) {
            add_attribute(part_attribute_name(entry.attribute),
                          quote_attribute(encode_part_attribute(component, entry.attribute)));
        }
    }
    emit_line();
    ++depth;
    if (type == project_file) {
        for (const object_data* object : component->objects)
            write_object(object);
    } else {
        write_nodes();
        if (write_target.scene != nullptr) {
            for (const object_data* object : write_target.scene->objects)
                write_object(object);
        }
    }
    --depth;
    current_line = QLatin1Char('/') + element;
    emit_line();
}
