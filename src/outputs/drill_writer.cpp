/*
 * Turns pads and vias with two different layers into Excellon drill text. The layer pairs are
 * gathered in a step of their own, and each pair supplies the first and last layer of one file.
 * Writing a file takes one pass that numbers the tools and sorts the holes under them, then prints
 * the tool table and the hole lists. The tool tables are rebuilt for every file, so afterwards
 * they describe the last one written.
 */
#include "outputs/drill_writer.h"

#include "model/records.h"
#include "model/tables.h"

#include <QTextStream>

#include <cstdlib>

namespace {

bool is_hole(const object_data* object)
{
    return (object->type == object_type::pad || object->type == object_type::via)
           && object->layerfrom != object->layerto;
}

QString key_without_copper(int layer) { return layer_key(layer).remove(QStringLiteral("Copper")); }

}  // namespace

QString drill_writer::drill_file_name(const QString& directory, const QString& root, int first,
                                      int last)
{
    return directory + "/" + root + "_from_" + key_without_copper(first) + "_to_"
           + key_without_copper(last) + ".drl";
}

void drill_writer::collect_layer_pairs(const QList<object_data*>& objects)
{
    layer_pairs.clear();
    for (const object_data* object : objects) {
        if (!is_hole(object))
            continue;
        // The factor keeps the direction of the pair: 7 to 8 gives 1800, 8 to 7 gives 2055. Layers
        // must stay within 0 to 255 for the two to be separable again.
        const int pair = object->layerfrom * 256 + object->layerto;
        if (!layer_pairs.contains(pair))
            layer_pairs.append(pair);
    }
}

QString drill_writer::format_number(int value)
{
    const QString digits = QString::number(std::llabs(qint64(value) / 10));
    return value < 0 ? "-" + digits : digits;
}

QString drill_writer::tool_of(const object_data* object)
{
    // 3149 gives 314, which splits into 0 and 314; padding the second part to four digits makes
    // 0.0314 and not 0.314.
    const qint64 q = std::llabs(qint64(object->drill) / 10);
    const QString inch =
        QString::number(q / 10000) + "." + QString::number(q % 10000).rightJustified(4, '0');
    return (object->drill < 0 ? "C-" : "C") + inch;
}

void drill_writer::add_tool(const QString& definition)
{
    if (definition.isEmpty() || tool_of_definition.contains(definition))
        return;
    // The size before the append is the index of the new entry, which keeps the hash in step with
    // both lists. Names count from 1, so index 0 is T1.
    tool_of_definition.insert(definition, tool_names.size());
    tool_names.append("T" + QString::number(1 + tool_names.size()));
    tool_definitions.append(definition);
}

QString drill_writer::find_tool(const QString& definition) const
{
    // The default of -1 tells an unknown definition from index 0, which is a real tool.
    const int index = tool_of_definition.value(definition, -1);
    return index < 0 ? QString() : tool_names[index];
}

void drill_writer::write_drill_file(QTextStream* stream, const QList<object_data*>& objects,
                                    int first, int last)
{
    tool_names.clear();
    tool_definitions.clear();
    tool_of_definition.clear();
    // The holes of each tool in object order, gathered in the same pass that
    // numbers the tools.
    QList<QList<const object_data*>> holes;
    for (const object_data* object : objects) {
        if (!is_hole(object) || object->layerfrom != first || object->layerto != last)
            continue;
        const QString definition = tool_of(object);
        add_tool(definition);
        const int tool = tool_of_definition.value(definition);
        // A new tool's index equals the length of holes, so it needs a fresh list; a known tool's
        // index is smaller. Drills of 3149 and 3145 both give C0.0314 and share one list.
        if (tool == holes.size())
            holes.append(QList<const object_data*>());
        holes[tool].append(object);
    }

    *stream << "M48\n";
    *stream << "INCH,TZ\n";
    for (int i = 0; i < tool_names.size(); ++i)
        *stream << tool_names[i] << tool_definitions[i] << '\n';
    *stream << "%\n";
    *stream << "G05\n";
    for (int i = 0; i < tool_names.size(); ++i) {
        *stream << tool_names[i] << '\n';
        for (const object_data* hole : std::as_const(holes[i])) {
            const QPoint p = hole->node1->point;
            *stream << 'X' << format_number(p.x()) << 'Y' << format_number(-p.y()) << '\n';
        }
    }
    *stream << "T00\n";
    *stream << "M30\n";
}

QString drill_writer::drill_text(const QList<object_data*>& objects, int first, int last)
{
    QString text;
    QTextStream stream(&text);
    write_drill_file(&stream, objects, first, last);
    stream.flush();
    return text;
}
