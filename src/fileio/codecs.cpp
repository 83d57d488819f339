#include "fileio/codecs.h"

#include "fileio/container.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/tables.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

attribute_error_state attribute_error;

namespace {

const char* const element_names[object_type::count] = {
    "wire", "polyline", "ellipse", "rectangle", "polygon", "text", "ident",
    "value", "pin", "pad", "via", "port", "power",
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

// Index of the first code equal to the text, or the fallback 0 with the
// error recorded.
int parse_code(const char* const* codes, int count, const QString& text, const char* prefix)
{
    for (int i = 0; i < count; ++i) {
        if (text == QLatin1String(codes[i]))
            return i;
    }
    attribute_error.record(QLatin1String(prefix) + text);
    return 0;
}

void record_bad(const QString& name, const QString& text)
{
    attribute_error.record(name + QLatin1Char('=') + text);
}

// One coordinate of a point or point list: its integer value, 0 for a part
// that is no number.  A number outside the scene rectangle (a huge value,
// NaN or an infinity) sets out_of_scene and gives 0.
int coordinate_part(const QString& part, bool& out_of_scene)
{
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

} // namespace

int parse_layer(const QString& text)
{
    for (int i = 0; i < layer_count; ++i) {
        // An unfilled table row (empty key) never matches.
        if (!layer_table[i].key.isEmpty() && text == layer_table[i].key)
            return i;
    }
    attribute_error.record(QLatin1String("layer=") + text);
    return 0;
}

QString yes_no_text(bool value)
{
    return value ? QStringLiteral("Y") : QStringLiteral("N");
}

bool parse_yes_no(const QString& text)
{
    if (text == QLatin1String("Y"))
        return true;
    if (text == QLatin1String("N"))
        return false;
    attribute_error.record(text);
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

int parse_pad_shape(const QString& text)
{
    return parse_code(pad_shape_file_codes, pad_shape::count, text, "shape=");
}

int parse_pin_shape(const QString& text)
{
    return parse_code(pin_shape_file_codes, pin_shape::count, text, "shape=");
}

int parse_port_shape(const QString& text)
{
    return parse_code(port_shape_file_codes, port_shape::count, text, "shape=");
}

int parse_power_shape(const QString& text)
{
    return parse_code(power_shape_file_codes, power_shape::count, text, "shape=");
}

QString position_text(char letter)
{
    return QString(QLatin1Char(letter));
}

char parse_position(const QString& text)
{
    if (text.size() == 1) {
        for (char letter : position_letters) {
            if (text.at(0) == QLatin1Char(letter))
                return letter;
        }
    }
    attribute_error.record(QLatin1String("position=") + text);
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

int parse_object_type(const QString& text)
{
    return parse_code(element_names, object_type::count, text, "type=");
}

QString pen_weight_text(int width, bool schematic)
{
    if (!schematic)
        return QString::number(width);
    return QString::fromLatin1(weight_word(width));
}

int parse_pen_weight(const QString& text, bool schematic)
{
    if (!schematic)
        return text.toInt();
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

double parse_real(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);  // always "." whatever the locale
    return ok ? value : 0.0;
}

QString point_text(const QPoint& point)
{
    QByteArray text;
    xml_form::append_points(text, &point, 1);
    return QString::fromLatin1(text);
}

QPoint parse_point(const QString& text, const QString& attribute_name)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool out_of_scene = false;
    if (parts.size() >= 2) {
        const QPoint point(coordinate_part(parts.at(0), out_of_scene),
                           coordinate_part(parts.at(1), out_of_scene));
        if (!out_of_scene)
            return point;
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

void parse_polygon(const QString& text, QVector<QPoint>& list, const QString& attribute_name)
{
    if (text.isEmpty())
        return;
    const QStringList parts = text.split(QLatin1Char(','));
    QVector<QPoint> points;
    points.reserve(parts.size() / 2);
    bool out_of_scene = false;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const int x = coordinate_part(parts.at(i), out_of_scene);
        points.append(QPoint(x, coordinate_part(parts.at(i + 1), out_of_scene)));
    }
    if (out_of_scene) {
        record_bad(attribute_name, text);
        return;
    }
    list += points;
}

int parse_int(const QString& text)
{
    return text.toInt();
}

int parse_int_in_range(const QString& text, const QString& name, int minimum, int maximum,
                       int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < minimum || value > maximum) {
        record_bad(name, text);
        return fallback;
    }
    return value;
}

int parse_size(const QString& text, const QString& name)
{
    return parse_int_in_range(text, name, 0, scene_span, 0);
}

int parse_text_height(const QString& text, const QString& name)
{
    return parse_int_in_range(text, name, 8, 100, 8);
}

double parse_grid_size(const QString& text, const QString& name, double fallback)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0.0) {
        record_bad(name, text);
        return fallback;
    }
    return value;
}

int parse_layer_of_kind(const QString& text, bool schematic)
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
    attribute_error.record(QLatin1String("layer=") + text);
    return first_of_kind < 0 ? 0 : first_of_kind;
}
