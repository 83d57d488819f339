// Attribute value codecs: exact texts in both directions, errors recorded
// with their fallbacks, case-sensitive matching and the range checks of the
// checking decoders.
#include "test_registry.h"

#include "fileio/codecs.h"
#include "model/records.h"
#include "model/tables.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

#include <climits>
#include <cmath>

namespace {

// Decodes a text with the named decoder; the result as an int.
int decode(const QString& codec, const QString& text)
{
    if (codec == "layer")
        return parse_layer(text);
    if (codec == "yes_no")
        return parse_yes_no(text) ? 1 : 0;
    if (codec == "pad_shape")
        return parse_pad_shape(text);
    if (codec == "pin_shape")
        return parse_pin_shape(text);
    if (codec == "port_shape")
        return parse_port_shape(text);
    if (codec == "power_shape")
        return parse_power_shape(text);
    if (codec == "position")
        return parse_position(text);
    if (codec == "object_type")
        return parse_object_type(text);
    if (codec == "pen_schematic")
        return parse_pen_weight(text, true);
    if (codec == "pen_board")
        return parse_pen_weight(text, false);
    if (codec == "int")
        return parse_int(text);
    if (codec == "size")
        return parse_size(text, "width");
    if (codec == "text_height")
        return parse_text_height(text, "height");
    if (codec == "layer_schematic")
        return parse_layer_of_kind(text, true);
    if (codec == "layer_board")
        return parse_layer_of_kind(text, false);
    qFatal("unknown codec");
    return 0;
}

QString encode(const QString& codec, int value)
{
    if (codec == "layer")
        return layer_key(value);
    if (codec == "yes_no")
        return yes_no_text(value != 0);
    if (codec == "pad_shape")
        return pad_shape_text(value);
    if (codec == "pin_shape")
        return pin_shape_text(value);
    if (codec == "port_shape")
        return port_shape_text(value);
    if (codec == "power_shape")
        return power_shape_text(value);
    if (codec == "position")
        return position_text(static_cast<char>(value));
    if (codec == "object_type")
        return object_element_name(value);
    if (codec == "pen_schematic")
        return pen_weight_text(value, true);
    if (codec == "pen_board")
        return pen_weight_text(value, false);
    qFatal("unknown codec");
    return QString();
}

// Translates the pen-weight words as a German interface would.
class weight_translator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override
    {
        if (QByteArray(context) != "layout_length")
            return QString();
        const QByteArray s(source);
        if (s == "Normal")
            return "Normal (de)";
        if (s == "SemiBold")
            return "Halbfett";
        if (s == "Bold")
            return "Fett";
        return QString();
    }
};

class tst_codecs : public QObject {
    Q_OBJECT

    void add_code_rows(const char* codec, const QStringList& texts, int first_code = 0)
    {
        for (int i = 0; i < texts.size(); ++i) {
            QTest::addRow("%s %s", codec, qPrintable(texts[i]))
                << QString(codec) << texts[i] << first_code + i << false << QString();
        }
    }

    void add_bad_row(const char* codec, const QString& text, int fallback, const QString& error)
    {
        QTest::addRow("%s bad '%s'", codec, qPrintable(text))
            << QString(codec) << text << fallback << true << error;
    }

    void add_good_row(const char* codec, const QString& text, int value)
    {
        QTest::addRow("%s '%s'", codec, qPrintable(text))
            << QString(codec) << text << value << false << QString();
    }

private slots:
    void initTestCase() { fill_table_names(); }

    void init() { attribute_error.clear(); }

    void decoders_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("error_text");

        const QStringList layers = {"Normal",       "Frame",      "Wire",       "Board",
                                    "PasteTop",     "SilkTop",    "MaskTop",    "CopperTop",
                                    "CopperBottom", "MaskBottom", "SilkBottom", "PasteBottom",
                                    "Help"};
        add_code_rows("layer", layers);
        add_bad_row("layer", "coppertop", 0, "layer=coppertop");
        add_bad_row("layer", "CopperTop ", 0, "layer=CopperTop ");
        add_bad_row("layer", "", 0, "layer=");
        add_bad_row("layer", "7", 0, "layer=7");
        add_bad_row("layer", " Wire", 0, "layer= Wire");
        add_bad_row("layer", QString::fromUtf8("W\u00efre"), 0,
                    QString::fromUtf8("layer=W\u00efre"));

        add_good_row("yes_no", "Y", 1);
        add_good_row("yes_no", "N", 0);
        add_bad_row("yes_no", "y", 1, "y");
        add_bad_row("yes_no", "n", 1, "n");
        add_bad_row("yes_no", "", 1, "");
        add_bad_row("yes_no", "Yes", 1, "Yes");

        add_code_rows("pad_shape", {"E", "R", "RR"});
        add_bad_row("pad_shape", "rr", 0, "shape=rr");
        add_bad_row("pad_shape", "R ", 0, "shape=R ");
        add_bad_row("pad_shape", "N", 0, "shape=N");
        add_code_rows("pin_shape", {"N", "L", "C", "D", "DC"});
        add_bad_row("pin_shape", "dc", 0, "shape=dc");
        add_bad_row("pin_shape", "", 0, "shape=");
        add_code_rows("port_shape", {"G", "I", "O", "B"});
        add_bad_row("port_shape", "g", 0, "shape=g");
        add_bad_row("port_shape", "P", 0, "shape=P");
        add_code_rows("power_shape", {"P", "S", "E", "C", "B"});
        add_bad_row("power_shape", "s", 0, "shape=s");
        add_bad_row("power_shape", "G", 0, "shape=G");

        add_good_row("position", "T", 'T');
        add_good_row("position", "L", 'L');
        add_good_row("position", "R", 'R');
        add_good_row("position", "B", 'B');
        add_bad_row("position", "t", 0, "position=t");
        add_bad_row("position", "TL", 0, "position=TL");
        add_bad_row("position", "", 0, "position=");
        add_bad_row("position", " T", 0, "position= T");

        add_code_rows("object_type", {"wire", "polyline", "ellipse", "rectangle", "polygon", "text",
                                      "ident", "value", "pin", "pad", "via", "port", "power"});
        add_bad_row("object_type", "Wire", 0, "type=Wire");
        add_bad_row("object_type", "segment", 0, "type=segment");
        add_bad_row("object_type", "pi", 0, "type=pi");
        add_bad_row("object_type", "pins", 0, "type=pins");
        add_bad_row("object_type", "", 0, "type=");

        // Every text is accepted: unknown words are the heaviest weight.
        add_good_row("pen_schematic", "Normal", 1000);
        add_good_row("pen_schematic", "SemiBold", 1600);
        add_good_row("pen_schematic", "Bold", 2200);
        add_good_row("pen_schematic", "Heavy", 2200);
        add_good_row("pen_schematic", "normal", 2200);
        add_good_row("pen_schematic", "", 2200);
        add_good_row("pen_board", "1500", 1500);
        add_good_row("pen_board", "Normal", 0);
        add_good_row("pen_board", " 1500 ", 1500);
        add_good_row("pen_board", "-20", -20);
        add_good_row("pen_board", "15.5", 0);
        add_good_row("pen_schematic", " Normal", 2200);

        add_good_row("int", "-42", -42);
        add_good_row("int", "abc", 0);
        add_good_row("int", "", 0);
        // What counts as a decimal integer: spaces around it and a sign, but no
        // other base, no fraction, no exponent, no digits of other scripts.
        add_good_row("int", " 42", 42);
        add_good_row("int", "42 ", 42);
        add_good_row("int", "\t42\n", 42);
        add_good_row("int", "+42", 42);
        add_good_row("int", "- 42", 0);
        add_good_row("int", "4 2", 0);
        add_good_row("int", "0x10", 0);
        add_good_row("int", "010", 10);
        add_good_row("int", "1e3", 0);
        add_good_row("int", "5.0", 0);
        add_good_row("int", "5,0", 0);
        add_good_row("int", "1,000", 0);
        add_good_row("int", QString::fromUtf8("\u0663"), 0);  // Arabic-Indic three
        add_good_row("int", QString::fromUtf8("\uff13"), 0);  // full-width three
        add_good_row("int", "2147483648", 0);
        add_good_row("int", "-2147483648", INT_MIN);

        add_good_row("size", "0", 0);
        add_good_row("size", "5511", 5511);
        add_bad_row("size", "-1", 0, "width=-1");
        add_bad_row("size", "abc", 0, "width=abc");
        add_bad_row("size", "", 0, "width=");
        add_bad_row("size", "99999999999", 0, "width=99999999999");
        add_good_row("size", "4000000", 4000000);  // the width of the scene
        add_bad_row("size", "4000001", 0, "width=4000001");
        add_bad_row("size", "2147483647", 0, "width=2147483647");
        add_good_row("size", " 12 ", 12);
        add_good_row("size", "+12", 12);
        add_good_row("size", "-0", 0);
        add_bad_row("size", "12.0", 0, "width=12.0");
        add_bad_row("size", " ", 0, "width= ");
        add_bad_row("size", "1e3", 0, "width=1e3");

        add_good_row("text_height", "8", 8);
        add_good_row("text_height", "100", 100);
        add_bad_row("text_height", "7", 8, "height=7");
        add_bad_row("text_height", "101", 8, "height=101");
        add_bad_row("text_height", "200", 8, "height=200");  // would wrap in a signed byte
        add_bad_row("text_height", "-10", 8, "height=-10");
        add_bad_row("text_height", "", 8, "height=");
        add_good_row("text_height", " 10", 10);
        add_bad_row("text_height", "10.5", 8, "height=10.5");

        add_good_row("layer_schematic", "Normal", 0);
        add_good_row("layer_schematic", "Wire", 2);
        add_bad_row("layer_schematic", "CopperTop", 0, "layer=CopperTop");
        add_bad_row("layer_schematic", "Help", 0, "layer=Help");
        add_bad_row("layer_schematic", "wire", 0, "layer=wire");
        add_good_row("layer_board", "Board", 3);
        add_good_row("layer_board", "CopperBottom", 8);
        add_good_row("layer_board", "Help", 12);
        add_bad_row("layer_board", "Wire", 3, "layer=Wire");
        add_bad_row("layer_board", "", 3, "layer=");
    }

    void decoders()
    {
        QFETCH(QString, codec);
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(bool, error);
        QFETCH(QString, error_text);

        QCOMPARE(decode(codec, text), value);
        QCOMPARE(attribute_error.flag, error);
        QCOMPARE(attribute_error.text, error_text);
    }

    void encoders_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("round_trip");

        QTest::newRow("layer 0") << "layer" << 0 << "Normal" << true;
        QTest::newRow("layer 7") << "layer" << 7 << "CopperTop" << true;
        QTest::newRow("layer 12") << "layer" << 12 << "Help" << true;
        QTest::newRow("yes") << "yes_no" << 1 << "Y" << true;
        QTest::newRow("no") << "yes_no" << 0 << "N" << true;
        const char* const pads[] = {"E", "R", "RR"};
        for (int i = 0; i < 3; ++i)
            QTest::addRow("pad shape %d", i) << "pad_shape" << i << pads[i] << true;
        const char* const pins[] = {"N", "L", "C", "D", "DC"};
        for (int i = 0; i < 5; ++i)
            QTest::addRow("pin shape %d", i) << "pin_shape" << i << pins[i] << true;
        const char* const ports[] = {"G", "I", "O", "B"};
        for (int i = 0; i < 4; ++i)
            QTest::addRow("port shape %d", i) << "port_shape" << i << ports[i] << true;
        const char* const powers[] = {"P", "S", "E", "C", "B"};
        for (int i = 0; i < 5; ++i)
            QTest::addRow("power shape %d", i) << "power_shape" << i << powers[i] << true;
        for (char c : {'T', 'L', 'R', 'B'})
            QTest::addRow("position %c", c) << "position" << int(c) << QString(QChar(c)) << true;
        QTest::newRow("type wire") << "object_type" << 0 << "wire" << true;
        QTest::newRow("type value") << "object_type" << 7 << "value" << true;
        QTest::newRow("type power") << "object_type" << 12 << "power" << true;
        QTest::newRow("pen 1000") << "pen_schematic" << 1000 << "Normal" << true;
        QTest::newRow("pen 1600") << "pen_schematic" << 1600 << "SemiBold" << true;
        QTest::newRow("pen 2200") << "pen_schematic" << 2200 << "Bold" << true;
        QTest::newRow("pen 1599") << "pen_schematic" << 1599 << "Bold" << false;
        QTest::newRow("pen 1300") << "pen_schematic" << 1300 << "Bold" << false;
        QTest::newRow("board pen") << "pen_board" << 1500 << "1500" << true;
        QTest::newRow("board pen negative") << "pen_board" << -3 << "-3" << true;
    }

    void encoders()
    {
        QFETCH(QString, codec);
        QFETCH(int, value);
        QFETCH(QString, text);
        QFETCH(bool, round_trip);

        QCOMPARE(encode(codec, value), text);
        if (round_trip) {
            QCOMPARE(decode(codec, text), value);
            QVERIFY(!attribute_error.flag);
        }
    }

    void every_object_type_round_trips()
    {
        for (int type = 0; type < object_type::count; ++type) {
            QCOMPARE(parse_object_type(object_element_name(type)), type);
            QVERIFY(!attribute_error.flag);
        }
    }

    void file_words_ignore_interface_language()
    {
        weight_translator german;
        QCoreApplication::installTranslator(&german);
        const QString shown = pen_weight_display_text(1600, true);
        const QString shown_bold = pen_weight_display_text(1300, true);
        const QString written = pen_weight_text(1600, true);
        const int read = parse_pen_weight(u"SemiBold", true);
        const int read_normal = parse_pen_weight(u"Normal", true);
        const int read_translated = parse_pen_weight(u"Halbfett", true);
        QCoreApplication::removeTranslator(&german);

        QCOMPARE(shown, QString("Halbfett"));
        QCOMPARE(shown_bold, QString("Fett"));
        QCOMPARE(written, QString("SemiBold"));
        QCOMPARE(read, 1600);
        QCOMPARE(read_normal, 1000);
        QCOMPARE(read_translated, 2200);
        // Without a translation the user sees the file words.
        QCOMPARE(pen_weight_display_text(1000, true), QString("Normal"));
        QCOMPARE(pen_weight_display_text(1000, false), QString("1000"));
    }

    void real_text_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("2500") << 2500.0 << "2500";
        QTest::newRow("50") << 50.0 << "50";
        QTest::newRow("100") << 100.0 << "100";
        QTest::newRow("0.5") << 0.5 << "0.5";
        QTest::newRow("0.25") << 0.25 << "0.25";
        QTest::newRow("3.937008") << 3.937008 << "3.937008";
        QTest::newRow("-2.25") << -2.25 << "-2.25";
        QTest::newRow("tiny") << 0.0000001 << "0";
        QTest::newRow("zero") << 0.0 << "0";
    }

    void real_text()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(QLocale::German));
        const QString got = ::real_text(value);
        const double back = ::parse_real(text);
        QLocale::setDefault(QLocale::c());
        QCOMPARE(got, text);
        QCOMPARE(back, std::round(value * 1e6) / 1e6);
    }

    void parse_real_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "0,25" << 0.25;
        QTest::newRow("comma 2,5") << "2,5" << 2.5;
        QTest::newRow("point") << "2.5" << 2.5;
        QTest::newRow("negative") << "-1.75" << -1.75;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("spaces") << " 2,5 " << 2.5;
        QTest::newRow("sign") << "+0,5" << 0.5;
        QTest::newRow("comma and exponent") << "1,5e3" << 1500.0;
        QTest::newRow("two separators") << "1.5,0" << 0.0;
        QTest::newRow("thousands") << "1,000,5" << 0.0;
    }

    void parse_real()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QLocale::setDefault(QLocale(QLocale::German));
        const double got = ::parse_real(text);
        QLocale::setDefault(QLocale::c());
        QCOMPARE(got, value);
        QVERIFY(!attribute_error.flag);
    }

    void grid_size_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("error");
        QTest::newRow("50") << "50" << 50.0 << false;
        QTest::newRow("0.5 with comma") << "0,5" << 0.5 << false;
        QTest::newRow("zero") << "0" << 25.0 << true;
        QTest::newRow("negative") << "-50" << 25.0 << true;
        QTest::newRow("no number") << "abc" << 25.0 << true;
        QTest::newRow("infinite") << "inf" << 25.0 << true;
        QTest::newRow("not a number") << "nan" << 25.0 << true;
        QTest::newRow("empty") << "" << 25.0 << true;
        QTest::newRow("spaces") << " 0,5 " << 0.5 << false;
        QTest::newRow("exponent") << "1e1" << 10.0 << false;
        QTest::newRow("huge") << "1e999" << 25.0 << true;
        QTest::newRow("two separators") << "0.5,5" << 25.0 << true;
    }

    void grid_size()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, error);
        QCOMPARE(parse_grid_size(text, "PCB_grid_size", 25.0), value);
        QCOMPARE(attribute_error.flag, error);
        if (error)
            QCOMPARE(attribute_error.text, "PCB_grid_size=" + text);
    }

    void points_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("error");
        QTest::newRow("plain") << "5,6" << QPoint(5, 6) << false;
        QTest::newRow("negative") << "-5,-600000" << QPoint(-5, -600000) << false;
        QTest::newRow("extra parts ignored") << "5,6,7" << QPoint(5, 6) << false;
        QTest::newRow("part that is no number") << "a,6" << QPoint(0, 6) << false;
        QTest::newRow("one part") << "5" << QPoint(0, 0) << true;
        QTest::newRow("missing") << "" << QPoint(0, 0) << true;
        // The scene rectangle reaches 2,000,000 on every side.
        QTest::newRow("scene corner") << "-2000000,2000000" << QPoint(-2000000, 2000000) << false;
        QTest::newRow("x past the scene") << "2000001,0" << QPoint(0, 0) << true;
        QTest::newRow("y past the scene") << "0,-2000001" << QPoint(0, 0) << true;
        QTest::newRow("int max") << "2147483647,0" << QPoint(0, 0) << true;
        QTest::newRow("int min") << "0,-2147483648" << QPoint(0, 0) << true;
        QTest::newRow("beyond 64 bits") << "99999999999999999999,0" << QPoint(0, 0) << true;
        QTest::newRow("huge real") << "1e308,0" << QPoint(0, 0) << true;
        QTest::newRow("infinity") << "inf,0" << QPoint(0, 0) << true;
        QTest::newRow("not a number") << "0,nan" << QPoint(0, 0) << true;
        // What a coordinate may look like: spaces and signs are taken, a real
        // inside the scene reads as 0 (no rounding), "," only separates.
        QTest::newRow("spaces around parts") << " 5 , 6 " << QPoint(5, 6) << false;
        QTest::newRow("tab and line feed") << "\t5,6\n" << QPoint(5, 6) << false;
        QTest::newRow("signs") << "+5,-6" << QPoint(5, -6) << false;
        QTest::newRow("minus zero") << "-0,+0" << QPoint(0, 0) << false;
        QTest::newRow("sign alone") << "-,+" << QPoint(0, 0) << false;
        QTest::newRow("space inside") << "1 0,6" << QPoint(0, 6) << false;
        QTest::newRow("real in the scene") << "5.5,6" << QPoint(0, 6) << false;
        QTest::newRow("real 0.9") << "0.9,-0.9" << QPoint(0, 0) << false;
        QTest::newRow("exponent in the scene") << "1e3,2E2" << QPoint(0, 0) << false;
        QTest::newRow("real at the scene edge") << "2e6,-2000000.0" << QPoint(0, 0) << false;
        QTest::newRow("real past the scene edge") << "2000000.5,0" << QPoint(0, 0) << true;
        QTest::newRow("real just past") << "0,-2.0000001e6" << QPoint(0, 0) << true;
        QTest::newRow("hexadecimal") << "0x10,5" << QPoint(0, 5) << false;
        QTest::newRow("octal looking") << "010,5" << QPoint(10, 5) << false;
        QTest::newRow("decimal comma") << "5,5,6" << QPoint(5, 5) << false;
        QTest::newRow("empty parts") << "," << QPoint(0, 0) << false;
        QTest::newRow("empty x") << ",6" << QPoint(0, 6) << false;
        QTest::newRow("empty y") << "5," << QPoint(5, 0) << false;
        QTest::newRow("empty middle") << "5,,6" << QPoint(5, 0) << false;
        QTest::newRow("trailing comma") << "5,6," << QPoint(5, 6) << false;
        QTest::newRow("leading comma") << ",5,6" << QPoint(0, 5) << false;
        QTest::newRow("semicolon") << "5;6" << QPoint(0, 0) << true;
        QTest::newRow("space only") << " " << QPoint(0, 0) << true;
        QTest::newRow("bad third part ignored") << "5,6,1e999" << QPoint(5, 6) << false;
        QTest::newRow("huge third part ignored")
            << "5,6,99999999999999999999" << QPoint(5, 6) << false;
        QTest::newRow("bad x, good y") << "inf,6" << QPoint(0, 0) << true;
        QTest::newRow("minus infinity") << "-inf,0" << QPoint(0, 0) << true;
        QTest::newRow("capital infinity") << "0,INF" << QPoint(0, 0) << true;
        QTest::newRow("capital not a number") << "NaN,0" << QPoint(0, 0) << true;
        QTest::newRow("infinity spelt out") << "infinity,0" << QPoint(0, 0) << false;
        QTest::newRow("64-bit but out") << "9223372036854775807,0" << QPoint(0, 0) << true;
        QTest::newRow("just past 64 bits") << "-9223372036854775809,0" << QPoint(0, 0) << true;
        QTest::newRow("Arabic-Indic digits")
            << QString::fromUtf8("\u0665,\u0666") << QPoint(0, 0) << false;
        QTest::newRow("full-width comma") << QString::fromUtf8("5\uff0c6") << QPoint(0, 0) << true;
        QTest::newRow("digits then letters") << "5px,6" << QPoint(0, 6) << false;
    }

    void points()
    {
        QFETCH(QString, text);
        QFETCH(QPoint, point);
        QFETCH(bool, error);
        QCOMPARE(parse_point(text, "point1"), point);
        QCOMPARE(attribute_error.flag, error);
        QCOMPARE(attribute_error.text, error ? "point1=" + text : QString());
        if (QTest::currentDataTag() == QByteArray("plain")
            || QTest::currentDataTag() == QByteArray("negative")
            || QTest::currentDataTag() == QByteArray("scene corner"))
            QCOMPARE(point_text(point), text);
    }

    void polygons_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVector<QPoint>>("points");
        QTest::newRow("three points")
            << "0,0,10000,0,10000,5000" << QVector<QPoint>{{0, 0}, {10000, 0}, {10000, 5000}};
        QTest::newRow("odd part ignored") << "1,2,3,4,5" << QVector<QPoint>{{1, 2}, {3, 4}};
        QTest::newRow("single odd part") << "1,2,3" << QVector<QPoint>{{1, 2}};
        QTest::newRow("empty") << "" << QVector<QPoint>{};
        QTest::newRow("no numbers") << "a,b" << QVector<QPoint>{{0, 0}};
        QTest::newRow("scene corners") << "-2000000,-2000000,2000000,2000000"
                                       << QVector<QPoint>{{-2000000, -2000000}, {2000000, 2000000}};
        // Parts are read as in a point: spaces, signs, reals in the scene as 0.
        QTest::newRow("spaces and signs") << " 1 ,+2, -3,4 " << QVector<QPoint>{{1, 2}, {-3, 4}};
        QTest::newRow("reals in the scene") << "1.5,2,3,4e2" << QVector<QPoint>{{0, 2}, {3, 0}};
        QTest::newRow("empty parts") << "," << QVector<QPoint>{{0, 0}};
        QTest::newRow("trailing comma") << "1,2," << QVector<QPoint>{{1, 2}};
        QTest::newRow("two trailing commas") << "1,2,," << QVector<QPoint>{{1, 2}, {0, 0}};
        QTest::newRow("empty middle") << "1,,3,4" << QVector<QPoint>{{1, 0}, {3, 4}};
        QTest::newRow("leading comma") << ",1,2" << QVector<QPoint>{{0, 1}};
        QTest::newRow("one part") << "5" << QVector<QPoint>{};
        QTest::newRow("space only") << " " << QVector<QPoint>{};
        // The last part without partner is not looked at, whatever it holds.
        QTest::newRow("odd part past the scene") << "1,2,2000001" << QVector<QPoint>{{1, 2}};
        QTest::newRow("odd part infinite") << "1,2,inf" << QVector<QPoint>{{1, 2}};
        QTest::newRow("single infinite part") << "inf" << QVector<QPoint>{};
        QTest::newRow("semicolons") << "1;2;3;4" << QVector<QPoint>{};
    }

    void polygons()
    {
        QFETCH(QString, text);
        QFETCH(QVector<QPoint>, points);
        QVector<QPoint> list{{7, 7}};  // the decoder appends
        parse_polygon(text, list, "points");
        const QVector<QPoint> expected = QVector<QPoint>{{7, 7}} + points;
        QCOMPARE(list, expected);
        QVERIFY(!attribute_error.flag);
        if (QTest::currentDataTag() == QByteArray("three points")
            || QTest::currentDataTag() == QByteArray("scene corners"))
            QCOMPARE(polygon_text(points), text);
        QCOMPARE(polygon_text({}), QString());
    }

    // A coordinate outside the scene rectangle refuses the whole list.
    void polygon_outside_the_scene_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("last x") << "0,0,10,10,2000001,0";
        QTest::newRow("first y") << "0,-2147483648,10,10";
        QTest::newRow("infinity") << "0,0,inf,5";
        QTest::newRow("huge real") << "-1e300,0";
        QTest::newRow("not a number") << "1,2,3,nan";
        QTest::newRow("past 64 bits") << "99999999999999999999,1";
        QTest::newRow("real just past") << "0,0,2000000.5,1";
        QTest::newRow("with empty parts") << ",,inf,";
    }

    void polygon_outside_the_scene()
    {
        QFETCH(QString, text);
        QVector<QPoint> list{{7, 7}};
        parse_polygon(text, list, "points");
        QCOMPARE(list, QVector<QPoint>({{7, 7}}));
        QVERIFY(attribute_error.flag);
        QCOMPARE(attribute_error.text, "points=" + text);
    }

    void error_is_kept_until_cleared()
    {
        parse_layer(u"bogus");
        parse_layer(u"Wire");  // a good value does not clear it
        QVERIFY(attribute_error.flag);
        QCOMPARE(attribute_error.text, QString("layer=bogus"));
        attribute_error.clear();
        QVERIFY(!attribute_error.flag);
        QVERIFY(attribute_error.text.isEmpty());
    }
};

}  // namespace

TARNIX_TEST(tst_codecs)
#include "tst_codecs.moc"
