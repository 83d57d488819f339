#include "fileio/codecs.h"

#include "fileio/container.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/tables.h"

#include <QCoreApplication>

#include <cmath>

attribute_error_state attribute_error;

namespace {

const char* const element_names[object_type::count] = {
    "wire",  "polyline", "ellipse", "rectangle", "polygon", "text",  "ident",
    "value", "pin",      "pad",     "via",       "port",    "power",
};

const char position_letters[4] = {orientation::top, orientation::left, orientation::right,
                                  orientation::bottom};

// File words of the schematic pen weights.  They are the file format and are
// never translated here; the display form translates them in the context of
// the pen-weight entry.
const char* const weight_normal = QT_TRANSLATE_NOOP("layout_length", "Normal");
const char* const weight_semibold = QT_TRANSLATE_NOOP("layout_length", "SemiBold");
const char* const weight_bold = QT_TRANSLATE_NOOP("layout_length", "Bold");

QString code_text(const char* const* codes, int count, int code)
{
    if (code < 0 || code >= count)
        return QString();
    return QString::fromLatin1(codes[code]);
}

// Records prefix + text (the prefix ends in "="), built only now that there
// is an error.
void record_prefixed(QLatin1String prefix, QStringView text)
{
    QString error_text;
    error_text.reserve(prefix.size() + text.size());
    error_text.append(prefix);
    error_text.append(text);
    attribute_error.record(error_text);
}

// Index of the first code equal to the text, or the fallback 0 with the
// error recorded.
int parse_code(const char* const* codes, int count, QStringView text, const char* prefix)
{
    for (int i = 0; i < count; ++i) {
        if (text == QLatin1String(codes[i]))
            return i;
    }
    record_prefixed(QLatin1String(prefix), text);
    return 0;
}

void record_bad(const QString& name, QStringView text)
{
    QString error_text;
    error_text.reserve(name.size() + 1 + text.size());
    error_text.append(name);
    error_text.append(QLatin1Char('='));
    error_text.append(text);
    attribute_error.record(error_text);
}

// The common form of a decimal integer in a file, "-" and up to nine ASCII
// digits, read here directly; every other text (signs, spaces, longer
// numbers, nothing) is left to the toolkit's conversion.  For the texts it
// takes this gives what that conversion gives.
bool plain_decimal(QStringView text, int& value)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    const bool negative = size > 0 && text[0] == QLatin1Char('-');
    if (negative)
        i = 1;
    const qsizetype digits = size - i;
    if (digits < 1 || digits > 9)
        return false;
    int number = 0;
    for (; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        number = number * 10 + (c - u'0');
    }
    value = negative ? -number : number;
    return true;
}

// The decimal integer of a text as QString::toInt reads it.
int decimal_int(QStringView text, bool* ok)
{
    int value = 0;
    if (plain_decimal(text, value)) {
        if (ok != nullptr)
            *ok = true;
        return value;
    }
    return text.toInt(ok);
}

// A real with "," read as ".", in any locale.
double real_with_comma(QStringView text, bool* ok)
{
    if (!text.contains(QLatin1Char(',')))
        return text.toDouble(ok);  // always "." whatever the locale
    QString t = text.toString();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble(ok);
}

// One coordinate of a point or point list: its integer value, 0 for a part
// that is no number.  A number outside the scene rectangle (a huge value,
// NaN or an infinity) sets out_of_scene and gives 0.
int coordinate_part(QStringView part, bool& out_of_scene)
{
    int plain = 0;
    if (plain_decimal(part, plain)) {
        if (plain >= -scene_reach && plain <= scene_reach)
            return plain;
        out_of_scene = true;
        return 0;
    }
    bool integer = false;
    const qlonglong value = part.toLongLong(&integer);
    if (integer) {
        if (value >= -scene_reach && value <= scene_reach)
            return static_cast<int>(value);
        out_of_scene = true;
        return 0;
    }
    bool real = false;
    const double number = part.toDouble(&real);
    if (real && !(number >= -scene_reach && number <= scene_reach))
        out_of_scene = true;
    return 0;
}

const char* weight_word(int width)
{
    if (width == 1000)
        return weight_normal;
    if (width == 1600)
        return weight_semibold;
    return weight_bold;
}

}  // namespace

int parse_layer(QStringView text)
{
    for (int i = 0; i < layer_count; ++i) {
        // An unfilled table row (empty key) never matches.
        if (!layer_table[i].key.isEmpty() && text == layer_table[i].key)
            return i;
    }
    record_prefixed(QLatin1String("layer="), text);
    return 0;
}

QString yes_no_text(bool value) { return value ? QStringLiteral("Y") : QStringLiteral("N"); }

bool parse_yes_no(QStringView text)
{
    if (text == QLatin1String("Y"))
        return true;
    if (text == QLatin1String("N"))
        return false;
    attribute_error.record(text.toString());
    return true;
}

QString pad_shape_text(int shape)
{
    return code_text(pad_shape_file_codes, pad_shape::count, shape);
}

QString pin_shape_text(int shape)
{
    return code_text(pin_shape_file_codes, pin_shape::count, shape);
}

QString port_shape_text(int shape)
{
    return code_text(port_shape_file_codes, port_shape::count, shape);
}

QString power_shape_text(int shape)
{
    return code_text(power_shape_file_codes, power_shape::count, shape);
}

int parse_pad_shape(QStringView text)
{
    return parse_code(pad_shape_file_codes, pad_shape::count, text, "shape=");
}

int parse_pin_shape(QStringView text)
{
    return parse_code(pin_shape_file_codes, pin_shape::count, text, "shape=");
}

int parse_port_shape(QStringView text)
{
    return parse_code(port_shape_file_codes, port_shape::count, text, "shape=");
}

int parse_power_shape(QStringView text)
{
    return parse_code(power_shape_file_codes, power_shape::count, text, "shape=");
}

QString position_text(char letter) { return QString(QLatin1Char(letter)); }

char parse_position(QStringView text)
{
    if (text.size() == 1) {
        for (char letter : position_letters) {
            if (text.at(0) == QLatin1Char(letter))
                return letter;
        }
    }
    record_prefixed(QLatin1String("position="), text);
    return 0;
}

QString object_element_name(int type)
{
    // Made once: the reader and the writer ask for a name per element.
    static const QList<QString> names = [] {
        QList<QString> list;
        for (int t = 0; t < object_type::count; ++t)
            list.append(code_text(element_names, object_type::count, t));
        return list;
    }();
    return type >= 0 && type < names.size() ? names.at(type) : QString();
}

int parse_object_type(QStringView text)
{
    return parse_code(element_names, object_type::count, text, "type=");
}

QString pen_weight_text(int width, bool schematic)
{
    if (!schematic)
        return QString::number(width);
    return QString::fromLatin1(weight_word(width));
}

int parse_pen_weight(QStringView text, bool schematic)
{
    if (!schematic)
        return decimal_int(text, nullptr);
    if (text == QLatin1String(weight_normal))
        return 1000;
    if (text == QLatin1String(weight_semibold))
        return 1600;
    return 2200;
}

QString pen_weight_display_text(int width, bool schematic)
{
    if (!schematic)
        return QString::number(width);
    return QCoreApplication::translate("layout_length", weight_word(width));
}

QString real_text(double value)
{
    QString text = QString::number(value, 'f', 6);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

double parse_real(QStringView text)
{
    bool ok = false;
    const double value = real_with_comma(text, &ok);
    return ok ? value : 0.0;
}

QString point_text(const QPoint& point)
{
    QByteArray text;
    xml_form::append_points(text, &point, 1);
    return QString::fromLatin1(text);
}

QPoint parse_point(QStringView text, const QString& attribute_name)
{
    // The parts are the texts between the commas; the first two count.
    const qsizetype first_comma = text.indexOf(QLatin1Char(','));
    if (first_comma >= 0) {
        const QStringView rest = text.mid(first_comma + 1);
        const qsizetype second_comma = rest.indexOf(QLatin1Char(','));
        bool out_of_scene = false;
        const int x = coordinate_part(text.left(first_comma), out_of_scene);
        const int y =
            coordinate_part(second_comma < 0 ? rest : rest.left(second_comma), out_of_scene);
        if (!out_of_scene)
            return QPoint(x, y);
    }
    record_bad(attribute_name, text);
    return QPoint(0, 0);
}

QString polygon_text(const QVector<QPoint>& points)
{
    QByteArray text;
    xml_form::append_points(text, points.constData(), points.size());
    return QString::fromLatin1(text);
}

void parse_polygon(QStringView text, QVector<QPoint>& list, const QString& attribute_name)
{
    if (text.isEmpty())
        return;
    // The parts are the texts between the commas, taken two by two; appended
    // in place and taken back when a coordinate is refused.
    const qsizetype size_before = list.size();
    list.reserve(size_before + (text.count(QLatin1Char(',')) + 1) / 2);
    bool out_of_scene = false;
    qsizetype start = 0;
    for (;;) {
        const qsizetype x_end = text.indexOf(QLatin1Char(','), start);
        if (x_end < 0)
            break;  // a last part without partner
        const qsizetype y_start = x_end + 1;
        const qsizetype comma = text.indexOf(QLatin1Char(','), y_start);
        const qsizetype y_end = comma < 0 ? text.size() : comma;
        const int x = coordinate_part(text.mid(start, x_end - start), out_of_scene);
        list.append(QPoint(x, coordinate_part(text.mid(y_start, y_end - y_start), out_of_scene)));
        if (comma < 0)
            break;
        start = comma + 1;
    }
    if (out_of_scene) {
        list.resize(size_before);
        record_bad(attribute_name, text);
    }
}

int parse_int(QStringView text) { return decimal_int(text, nullptr); }

int parse_int_in_range(QStringView text, const QString& name, int minimum, int maximum,
                       int fallback)
{
    bool ok = false;
    const int value = decimal_int(text, &ok);
    if (!ok || value < minimum || value > maximum) {
        record_bad(name, text);
        return fallback;
    }
    return value;
}

int parse_size(QStringView text, const QString& name)
{
    return parse_int_in_range(text, name, 0, scene_span, 0);
}

int parse_text_height(QStringView text, const QString& name)
{
    return parse_int_in_range(text, name, least_text_height, greatest_text_height,
                              least_text_height);
}

double parse_grid_size(QStringView text, const QString& name, double fallback)
{
    bool ok = false;
    const double value = real_with_comma(text, &ok);
    if (!ok || !std::isfinite(value) || value <= 0.0) {
        record_bad(name, text);
        return fallback;
    }
    return value;
}

int parse_layer_of_kind(QStringView text, bool schematic)
{
    int first_of_kind = -1;
    for (int i = 0; i < layer_count; ++i) {
        const bool of_kind = (layer_table[i].schematic != 0) == schematic;
        if (!of_kind)
            continue;
        if (first_of_kind < 0)
            first_of_kind = i;
        if (!layer_table[i].key.isEmpty() && text == layer_table[i].key)
            return i;
    }
    record_prefixed(QLatin1String("layer="), text);
    return first_of_kind < 0 ? 0 : first_of_kind;
}
