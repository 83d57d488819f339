// The text of the board's Excellon drill files, without any window.
//
// One file per layer pair of the pads and vias that span more than one
// layer, the pair taken as stored (first layer, last layer), so 7 -> 8 and
// 8 -> 7 are two files.  A file: "M48", "INCH,TZ", one tool per distinct
// drill diameter ("T1C0.0314", in inch with a decimal point, T1 upward in
// the order the diameters first occur), "%", "G05", the holes of each tool
// ("X15000Y-10000": 1/10000 inch, leading zeros omitted, the negated scene
// y), "T00" and "M30".
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;
struct object_data;

class drill_writer {
public:
    // directory + "/" + root + "_from_" + first key + "_to_" + last key +
    // ".drl", "Copper" taken out of both keys: board_from_Top_to_Bottom.drl.
    static QString drill_file_name(const QString& directory, const QString& root, int first,
                                   int last);
    // Fills layer_pairs with the distinct pairs (first * 256 + last) of the
    // multi-layer pads and vias, in the order they first occur.
    void collect_layer_pairs(const QList<object_data*>& objects);
    // The whole file of one pair.
    void write_drill_file(QTextStream* stream, const QList<object_data*>& objects, int first,
                          int last);
    QString drill_text(const QList<object_data*>& objects, int first, int last);

    // "C" and the drill diameter in inch: "C0.0314" for a drill of 3149.
    static QString tool_of(const object_data* object);
    // Registers the definition under the next tool name unless it is empty
    // or known.
    void add_tool(const QString& definition);
    // The tool name of a registered definition, empty when there is none.
    QString find_tool(const QString& definition) const;
    // Drill digits of a length: value / 10 truncated toward zero, "-" for a
    // negative value (so -9 to -1 give "-0"), no zeros added.
    static QString format_number(int value);

    QStringList tool_names;
    QStringList tool_definitions;
    QList<int> layer_pairs;

private:
    QHash<QString, int> tool_of_definition;
};
