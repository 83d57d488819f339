#include "model/held_value.h"
#include "test_registry.h"

#include <QTest>

#include <memory>
#include <utility>
#include <vector>

namespace {

// The holder against the value it stands for, after every step: the same
// answers, and room on the heap only while it holds something (or was
// changed in place).
void compare_points(const held_points& held, const QVector<QPoint>& expected, const QString& where)
{
    const char* at = qPrintable(where);
    QVERIFY2(held == expected, at);
    QVERIFY2(expected == held, at);
    QVERIFY2(!(held != expected), at);
    QVERIFY2(static_cast<const QVector<QPoint>&>(held) == expected, at);
    QVERIFY2(held.get() == expected, at);
    QCOMPARE(held.size(), expected.size());
    QCOMPARE(held.count(), expected.size());
    QCOMPARE(held.isEmpty(), expected.isEmpty());
    QCOMPARE(std::distance(held.begin(), held.end()), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(held.at(i), expected.at(i));
        QCOMPARE(held[i], expected[i]);
        QCOMPARE(held.constData()[i], expected.at(i));
        QCOMPARE(held.begin()[i], expected.at(i));
    }
    QCOMPARE(held.value(expected.size()), QPoint());
    QCOMPARE(held.value(-1), QPoint());
    if (!expected.isEmpty()) {
        QCOMPARE(held.first(), expected.first());
        QCOMPARE(held.last(), expected.last());
    }
    const held_points copy(held);
    QVERIFY2(copy == held, at);
    QCOMPARE(copy.is_held(), !expected.isEmpty());
}

// The text's anchors as the holder should keep them.
struct anchors {
    QPoint text;
    QPoint number;
    bool none() const { return text.isNull() && number.isNull(); }
};

void compare_text(const held_text& held, const QString& expected, const anchors& expected_anchors,
                  const QString& where)
{
    const char* at = qPrintable(where);
    QVERIFY2(held == expected, at);
    QVERIFY2(expected == held, at);
    QVERIFY2(!(held != expected), at);
    QVERIFY2(!(expected != held), at);
    QVERIFY2(held == expected.toUtf8().constData(), at);
    QCOMPARE(static_cast<const QString&>(held), expected);
    const QString converted = held;
    QCOMPARE(converted, expected);
    QCOMPARE(held.size(), expected.size());
    QCOMPARE(held.length(), expected.size());
    QCOMPARE(held.isEmpty(), expected.isEmpty());
    QCOMPARE(held.isNull(), expected.isNull());
    QCOMPARE(held.get().isNull(), expected.isNull());
    QCOMPARE(std::distance(held.begin(), held.end()), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(held.at(i), expected.at(i));
        QCOMPARE(held[i], expected[i]);
    }
    for (const QString& part : {QString(), QString("a"), QString("ab"), QString("B"),
                                expected.left(2), expected.right(1)}) {
        QCOMPARE(held.startsWith(part), expected.startsWith(part));
        QCOMPARE(held.endsWith(part), expected.endsWith(part));
        QCOMPARE(held.contains(part), expected.contains(part));
        QCOMPARE(held.contains(part, Qt::CaseInsensitive),
                 expected.contains(part, Qt::CaseInsensitive));
    }
    QCOMPARE(held.contains(QChar('b')), expected.contains(QChar('b')));
    QCOMPARE(held + QStringLiteral("!"), expected + QStringLiteral("!"));
    QCOMPARE(held.anchor(), expected_anchors.text);
    QCOMPARE(held.number_anchor(), expected_anchors.number);
    // Room on the heap for any text that is not null, the empty one too,
    // and for anchors.
    QCOMPARE(held.is_held(), !expected.isNull() || !expected_anchors.none());
    const held_text copy(held);
    QVERIFY2(copy == held, at);
    QCOMPARE(copy.isNull(), expected.isNull());
    QCOMPARE(copy.anchor(), expected_anchors.text);
    QCOMPARE(copy.number_anchor(), expected_anchors.number);
    QCOMPARE(copy.is_held(), held.is_held());
}

class tst_held_value : public QObject {
    Q_OBJECT
private slots:
    void points_same_as_qvector_data();
    void points_same_as_qvector();
    void text_same_as_qstring_data();
    void text_same_as_qstring();
    void held_values_keep_apart();
    void parts_share_a_word_data();
    void parts_share_a_word();
};

void tst_held_value::points_same_as_qvector_data()
{
    // A script of steps on the points P0 = (0, 0), P1 = (10, -10) ...: "+n"
    // appends Pn, "<n" appends it by <<, "in" inserts Pn at the front, "@i"
    // removes position i, "x" removes position 0 by removeAt, "r" removes
    // the last, "s" moves the first point by (1, 2) through [], "l" sets
    // the last to P9, "f" moves every point by (5, 5) through the non-const
    // loop, "c" clears, "e" assigns an empty list, "k" goes on with a copy,
    // "m" with a moved-to holder, "=" with a holder assigned from the
    // QVector, "a" assigns a copy over a longer holder, "{" assigns the
    // initializer list {P3, P4}, "E" changes the value in place.
    QTest::addColumn<QString>("script");
    QTest::newRow("empty holder") << "k m c";
    QTest::newRow("appended and cleared") << "+0 +1 <2 c +3";
    QTest::newRow("empty list assigned") << "+0 +1 e +2 e";
    QTest::newRow("inserted and removed") << "+0 i1 i2 @1 x r +4 @0";
    QTest::newRow("changed in place") << "+0 +1 s l f s";
    QTest::newRow("copies") << "+0 k +1 k c k";
    QTest::newRow("moves") << "+0 m +1 +2 m c m";
    QTest::newRow("assigned from a list") << "+0 = +1 = e =";
    QTest::newRow("copy over a longer holder") << "+0 a c a";
    QTest::newRow("initializer list") << "{ +5 { c {";
    QTest::newRow("edited in place") << "E +1 E r E";
}

void tst_held_value::points_same_as_qvector()
{
    QFETCH(QString, script);
    const auto point = [](int n) { return QPoint(10 * n, -10 * n); };
    held_points held;
    QVector<QPoint> expected;
    compare_points(held, expected, "at the start");
    QVERIFY(!held.is_held());
    for (const QString& step : script.split(' ')) {
        const char op = step.at(0).toLatin1();
        const int n = step.size() > 1 ? step.mid(1).toInt() : 0;
        switch (op) {
        case '+':
            held.append(point(n));
            expected.append(point(n));
            break;
        case '<':
            held << point(n);
            expected << point(n);
            break;
        case 'i':
            held.insert(0, point(n));
            expected.insert(0, point(n));
            break;
        case '@':
            held.remove(n);
            expected.remove(n);
            break;
        case 'x':
            held.removeAt(0);
            expected.removeAt(0);
            break;
        case 'r':
            held.removeLast();
            expected.removeLast();
            break;
        case 's':
            held[0] += QPoint(1, 2);
            expected[0] += QPoint(1, 2);
            break;
        case 'l':
            held.last() = point(9);
            expected.last() = point(9);
            break;
        case 'f':
            for (QPoint& p : held)
                p += QPoint(5, 5);
            for (QPoint& p : expected)
                p += QPoint(5, 5);
            break;
        case 'c':
            held.clear();
            expected.clear();
            break;
        case 'e':
            held = QVector<QPoint>();
            expected.clear();
            break;
        case 'k': {
            const held_points copy(held);
            held.clear();  // the copy keeps its own points
            held = copy;
            break;
        }
        case 'm': {
            held_points moved(std::move(held));
            QVERIFY(!held.is_held());
            held = std::move(moved);
            break;
        }
        case '=': held = QVector<QPoint>(expected); break;
        case 'a': {
            held_points longer{point(7), point(7), point(7)};
            longer = held;
            held = longer;
            break;
        }
        case '{':
            held = {point(3), point(4)};
            expected = {point(3), point(4)};
            break;
        case 'E':
            held.edit().append(point(6));
            expected.append(point(6));
            break;
        }
        compare_points(held, expected, QString("after %1").arg(step));
        // Room on the heap only for points, or for a value changed in place.
        if (op != 'E' && op != 'r' && op != '@' && op != 'x')
            QCOMPARE(held.is_held(), !expected.isEmpty());
    }
}

void tst_held_value::text_same_as_qstring_data()
{
    // A script of steps: "=text" assigns the text ("=" alone an empty text
    // that is not null), "n" assigns a null text, "u" assigns "ab" as a C
    // string, "wtext" swaps with a QString holding the text (the QString must
    // come back with what the holder had), "c" clears, "k" goes on with a
    // copy, "m" with a moved-to holder, "s" with a holder assigned from a
    // shared copy of the QString, "a" and "#" set the text's and the
    // number's anchor to (3, 4) and (5, 6), "A" and "0" set them to (0, 0),
    // "o" goes on with a copy assigned over a holder with other anchors.
    QTest::addColumn<QString>("script");
    QTest::newRow("empty holder") << "k m c";
    QTest::newRow("assigned and cleared") << "=abc =Bab c =a";
    QTest::newRow("empty and null texts assigned") << "=ab = =x = n = n";
    QTest::newRow("C string") << "u =b u";
    QTest::newRow("swapped both ways") << "=abc wxy w w wq =";
    QTest::newRow("copies and moves") << "=ab k m =c k c m";
    QTest::newRow("shared copies") << "=abc s =b s";
    QTest::newRow("anchors without a text") << "a # A 0 # n 0";
    QTest::newRow("anchors stay with a new text") << "=ab a =c n # c =d A 0";
    QTest::newRow("anchors stay through a swap") << "a =x wy # w";
    QTest::newRow("anchors copied and moved") << "a # k m =t o A o 0 o";
}

void tst_held_value::text_same_as_qstring()
{
    QFETCH(QString, script);
    held_text held;
    QString expected;
    anchors expected_anchors;
    compare_text(held, expected, expected_anchors, "at the start");
    for (const QString& step : script.split(' ')) {
        const char op = step.at(0).toLatin1();
        const QString rest = step.size() > 1 ? step.mid(1) : QString::fromLatin1("");
        QVERIFY(!rest.isNull());
        switch (op) {
        case '=':
            held = rest;
            expected = rest;
            break;
        case 'n':
            held = QString();
            expected = QString();
            break;
        case 'u':
            held = "ab";
            expected = QStringLiteral("ab");
            break;
        case 'w': {
            QString other = rest;
            held.swap(other);
            QCOMPARE(other, expected);
            expected = rest;
            break;
        }
        case 'c':
            held.clear();
            expected.clear();
            break;
        case 'k': {
            const held_text copy(held);
            held.clear();
            held = copy;
            break;
        }
        case 'm': {
            held_text moved(std::move(held));
            QVERIFY(!held.is_held());
            held = std::move(moved);
            break;
        }
        case 's': {
            const QString shared = expected;
            held = shared;
            break;
        }
        case 'a':
            held.set_anchor(QPoint(3, 4));
            expected_anchors.text = QPoint(3, 4);
            break;
        case '#':
            held.set_number_anchor(QPoint(5, 6));
            expected_anchors.number = QPoint(5, 6);
            break;
        case 'A':
            held.set_anchor(QPoint());
            expected_anchors.text = QPoint();
            break;
        case '0':
            held.set_number_anchor(QPoint());
            expected_anchors.number = QPoint();
            break;
        case 'o': {
            held_text other(QStringLiteral("other"));
            other.set_anchor(QPoint(-1, -1));
            other.set_number_anchor(QPoint(-2, -2));
            other = held;
            held = other;
            break;
        }
        }
        compare_text(held, expected, expected_anchors, QString("after %1").arg(step));
    }
}

void tst_held_value::parts_share_a_word_data()
{
    // A script of steps on an object's text and points in one word: "T"
    // assigns the text "t" plus the step's rest, "N" a null text, "A" and
    // "a" set the text's anchor to (3, 4) and (0, 0), "+n" appends the point
    // (n, -n), "C" clears the points, "E" assigns an empty list, "k" goes on
    // with a copy, "o" with a copy assigned over parts holding both, "s"
    // swaps the texts with other parts (text "s", no points) and back, "p"
    // does the same with the points, "m" moves the text out and back, "M"
    // the points.  Each value that is held at a step and still held after it
    // must not have moved.
    QTest::addColumn<QString>("script");
    QTest::newRow("text, then points") << "Tx +1 +2 C +3 N";
    QTest::newRow("points, then text") << "+1 Tx A N a +2 Ty E";
    QTest::newRow("anchors beside points") << "+1 A Tx N a C";
    QTest::newRow("copies") << "Tx k +1 k N k C k";
    QTest::newRow("copy over both") << "o Tx o +1 o N o";
    QTest::newRow("swaps") << "s Tx s +1 s p N p C p";
    QTest::newRow("moves") << "m Tx m +1 M m N M C M";
}

void tst_held_value::parts_share_a_word()
{
    QFETCH(QString, script);
    held_parts parts;
    QString text;
    QPoint anchor;
    QVector<QPoint> points;
    for (const QString& step : script.split(' ')) {
        const char op = step.at(0).toLatin1();
        const QString* text_before = parts.text.is_held() ? &parts.text.get() : nullptr;
        const QVector<QPoint>* points_before =
            parts.points.is_held() ? &parts.points.get() : nullptr;
        bool moves = false;
        switch (op) {
        case 'T':
            parts.text = "t" + step.mid(1);
            text = "t" + step.mid(1);
            break;
        case 'N':
            parts.text = QString();
            text = QString();
            break;
        case 'A':
            parts.text.set_anchor(QPoint(3, 4));
            anchor = QPoint(3, 4);
            break;
        case 'a':
            parts.text.set_anchor(QPoint());
            anchor = QPoint();
            break;
        case '+': {
            const int n = step.mid(1).toInt();
            parts.points.append(QPoint(n, -n));
            points.append(QPoint(n, -n));
            break;
        }
        case 'C':
            parts.points.clear();
            points.clear();
            break;
        case 'E':
            parts.points = QVector<QPoint>();
            points.clear();
            break;
        case 'k': {
            const held_parts copy(parts);
            parts.text = QStringLiteral("gone");
            parts.points = {QPoint(9, 9)};
            parts = copy;
            moves = true;
            break;
        }
        case 'o': {
            held_parts other;
            other.text = QStringLiteral("other");
            other.points = {QPoint(8, 8), QPoint(7, 7)};
            other = parts;
            parts = other;
            moves = true;
            break;
        }
        case 's':
        case 'p': {
            held_parts other;
            other.text = QStringLiteral("s");
            if (op == 's') {
                std::swap(parts.text, other.text);
                QCOMPARE(parts.text.get(), QStringLiteral("s"));
                QCOMPARE(other.text.get(), text);
                QCOMPARE(other.points.get(), QVector<QPoint>());
                std::swap(parts.text, other.text);
            } else {
                std::swap(parts.points, other.points);
                QCOMPARE(parts.points.get(), QVector<QPoint>());
                QCOMPARE(other.points.get(), points);
                QCOMPARE(other.text.get(), QStringLiteral("s"));
                std::swap(parts.points, other.points);
            }
            break;
        }
        case 'm': {
            held_text moved(std::move(parts.text));
            QVERIFY(!parts.text.is_held());
            QCOMPARE(parts.points.get(), points);
            parts.text = std::move(moved);
            break;
        }
        case 'M': {
            held_points moved(std::move(parts.points));
            QVERIFY(!parts.points.is_held());
            QCOMPARE(parts.text.get(), text);
            parts.points = std::move(moved);
            break;
        }
        }
        const QString where = QString("after %1").arg(step);
        compare_text(parts.text, text, anchors{anchor, QPoint()}, where);
        compare_points(parts.points, points, where);
        const held_parts copy(parts);
        compare_text(copy.text, text, anchors{anchor, QPoint()}, where + " (a copy)");
        compare_points(copy.points, points, where + " (a copy)");
        if (!moves && text_before != nullptr && parts.text.is_held())
            QVERIFY2(&parts.text.get() == text_before, qPrintable(where));
        if (!moves && points_before != nullptr && parts.points.is_held())
            QVERIFY2(&parts.points.get() == points_before, qPrintable(where));
    }
}

// The values come from shared blocks: many at once, some given back and
// taken again, each keeps its own.
void tst_held_value::held_values_keep_apart()
{
    constexpr int count = 2000;
    std::vector<std::unique_ptr<held_text>> texts;
    std::vector<std::unique_ptr<held_points>> points;
    for (int i = 0; i < count; ++i) {
        texts.push_back(std::make_unique<held_text>(QString::number(i)));
        points.push_back(std::make_unique<held_points>(QVector<QPoint>{QPoint(i, -i)}));
    }
    for (int i = 0; i < count; i += 3) {
        texts[i].reset();
        points[i]->clear();
    }
    for (int i = 0; i < count; i += 3) {
        texts[i] = std::make_unique<held_text>(QString::number(i));
        *points[i] = QVector<QPoint>{QPoint(i, -i)};
    }
    for (int i = 0; i < count; ++i) {
        QCOMPARE(texts[i]->get(), QString::number(i));
        QCOMPARE(points[i]->get(), QVector<QPoint>{QPoint(i, -i)});
    }
}

}  // namespace

TARNIX_TEST(tst_held_value)
#include "tst_held_value.moc"
