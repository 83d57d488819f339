// How the reader hands XML text to the parser: in large pieces, with the
// tags, the errors, their messages and their lines exactly as a parser fed
// one line at a time (the way the format's error lines are counted) gives
// them.  Compared with such a feed, kept here as the reference, over a table
// of broken and odd texts and over random damage to a project file.
#include "test_registry.h"

#include "fixtures.h"

#include "fileio/codecs.h"
#include "fileio/reader.h"
#include "mainwindow/win_main.h"
#include "model/program.h"
#include "model/prompt.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <QXmlStreamReader>

#include <cstring>

namespace {

// Writes down every tag; refuses the tag number refuse_at (from 1) and every
// tag named refuse_name; finished once the first element has ended.
struct recorder final : xml_feed::sink {
    QStringList tags;
    qint64 refuse_at = -1;
    QString refuse_name;
    int depth = 0;

    bool element(QXmlStreamReader& parser) override
    {
        const bool start = parser.tokenType() == QXmlStreamReader::StartElement;
        QString tag = (start ? "<" : "</") + parser.qualifiedName().toString();
        for (const QXmlStreamAttribute& attribute : parser.attributes())
            tag += " " + attribute.qualifiedName().toString() + "=[" + attribute.value().toString()
                   + "]";
        tags << tag;
        if (tags.size() == refuse_at || parser.qualifiedName() == refuse_name)
            return false;
        depth += start ? 1 : -1;
        return true;
    }
    bool finished() const override { return !tags.isEmpty() && depth == 0; }
};

// The reference: the text fed one line at a time, each line without its line
// feed as a QString, everything the parser can take handed over after each
// line, nothing fed once the read has stopped.
xml_feed::result line_by_line(const QByteArray& xml, xml_feed::sink& receiver)
{
    QXmlStreamReader parser;
    parser.setNamespaceProcessing(false);
    xml_feed::result stop;
    bool stopped = false;
    qint32 line = 0;
    // Everything the parser can take of what it was given so far.
    const auto pump = [&] {
        for (;;) {
            switch (parser.readNext()) {
            case QXmlStreamReader::Invalid:
                if (parser.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                    return;
                stop = {xml_feed::outcome::malformed, line, parser.errorString()};
                stopped = true;
                return;
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
                if (!receiver.element(parser)) {
                    stop = {xml_feed::outcome::refused, line, QString()};
                    stopped = true;
                    return;
                }
                break;
            case QXmlStreamReader::EndDocument: return;
            default: break;
            }
            if (receiver.finished()) {
                stop = {xml_feed::outcome::finished, 0, QString()};
                stopped = true;
                return;
            }
        }
    };
    const char* data = xml.constData();
    const qsizetype size = xml.size();
    qsizetype start = 0;
    while (start < size) {
        const char* feed = static_cast<const char*>(memchr(data + start, '\n', size - start));
        const qsizetype end = feed ? feed - data : size;
        ++line;
        if (!stopped) {
            parser.addData(QString::fromUtf8(data + start, end - start));
            pump();
        }
        start = end + 1;
    }
    if (!stopped) {
        stop = {xml_feed::outcome::ended, line,
                parser.error() == QXmlStreamReader::NoError ? QString() : parser.errorString()};
    }
    return stop;
}

QString describe(const xml_feed::result& result, const QStringList& tags)
{
    static const char* const names[] = {"finished", "refused", "malformed", "ended"};
    return QString("%1 at line %2 [%3] after %4 tags: %5")
        .arg(names[int(result.how)])
        .arg(result.line)
        .arg(result.parser_message)
        .arg(tags.size())
        .arg(tags.join(' '));
}

// The feeder given the text in cuts of cut bytes, as an inflate hands it
// over (0: the whole text at once through read).
xml_feed::result read_in_cuts(const QByteArray& xml, xml_feed::sink& receiver, qsizetype piece_size,
                              qsizetype cut)
{
    QXmlStreamReader parser;
    if (cut == 0)
        return xml_feed::read(xml, parser, receiver, piece_size);
    xml_feed::feeder feed(parser, receiver, piece_size);
    for (qsizetype at = 0; at < xml.size(); at += cut) {
        if (!feed.take(xml.constData() + at, std::min(cut, xml.size() - at)))
            break;
    }
    return feed.finish([&] { return xml; });
}

// Empty when the reader's feed, in pieces of piece_size and given the text
// in cuts of cut bytes, gives what the reference gives; else both outcomes.
QString compare(const QByteArray& xml, qsizetype piece_size, qint64 refuse_at = -1,
                const QString& refuse_name = QString(), qsizetype cut = 0)
{
    recorder expected;
    expected.refuse_at = refuse_at;
    expected.refuse_name = refuse_name;
    recorder actual = expected;
    const xml_feed::result want = line_by_line(xml, expected);
    const xml_feed::result got = read_in_cuts(xml, actual, piece_size, cut);
    const QString a = describe(want, expected.tags);
    const QString b = describe(got, actual.tags);
    if (a == b)
        return QString();
    return QString("pieces of %1, cuts of %2\n  line by line: %3\n  reader:       %4")
        .arg(piece_size)
        .arg(cut)
        .arg(a, b);
}

const qsizetype piece_sizes[] = {1, 5, 64 * 1024};
// Cuts of one byte split every line and every UTF-8 sequence; 0 is the
// whole text at once.
const qsizetype cut_sizes[] = {0, 1, 3, 7, 4096};

// Random damage: bytes changed, inserted, removed or copied, line feeds
// inserted, and the markup pieces that the parser treats specially.
QByteArray damaged(QByteArray xml, QRandomGenerator& random)
{
    static const char* const pieces[] = {
        "]]",
        "]]\n>",
        "]\n",
        "<![CDATA[",
        "]]>",
        "<!--",
        "-->",
        "<?",
        "?>",
        "<!DOCTYPE x [",
        "<!ENTITY e \"v\">",
        "&e;",
        "&#x41;",
        "&#",
        "&amp;",
        "&lt",
        "\xEF\xBB\xBF",
        "\xC3",
        "\xE2\x82",
        "\r",
        "\r\n",
        "\n\n",
        "<a>",
        "</a>",
        "/>",
        "\"",
        "=",
        "]>",
        "\xFF\xFE",
    };
    static const char specials[] = "]>&;\"'\r\n-?!/=< \t#x[";
    const int changes = 1 + random.bounded(4);
    for (int i = 0; i < changes; ++i) {
        const int at = random.bounded(int(xml.size()));
        const char c = random.bounded(3) == 0 ? char(random.bounded(256))
                                              : specials[random.bounded(int(sizeof specials - 1))];
        switch (random.bounded(7)) {
        case 0: xml[at] = c; break;
        case 1: xml.insert(at, c); break;
        case 2: xml.remove(at, 1 + random.bounded(3)); break;
        case 3: xml.insert(at, '\n'); break;
        case 4: xml.insert(at, QByteArray(1, '\0')); break;
        case 5: xml.insert(at, xml.mid(random.bounded(int(xml.size())), random.bounded(20))); break;
        default: xml.insert(at, pieces[random.bounded(int(sizeof pieces / sizeof *pieces))]); break;
        }
    }
    return xml;
}

// A handler driven through its callbacks by the reference feed, as the
// reader drove it when it fed one line at a time.
struct handler_calls final : xml_feed::sink {
    explicit handler_calls(xml_sax_handler& h) : handler(h) {}
    bool element(QXmlStreamReader& parser) override
    {
        const bool start = parser.tokenType() == QXmlStreamReader::StartElement;
        const bool accepted =
            start ? handler.startElement(parser.qualifiedName(), parser.attributes())
                  : handler.endElement(parser.qualifiedName());
        if (accepted) {
            started = true;
            depth += start ? 1 : -1;
        }
        return accepted;
    }
    bool finished() const override { return started && depth == 0; }
    xml_sax_handler& handler;
    bool started = false;
    int depth = 0;
};

// What opening the file showed when it was read line by line: the box's
// text, empty when it read; what it read is saved to saved.
QString open_line_by_line(const QString& file, const QByteArray& xml, const QString& saved)
{
    main_window->close_all_documents();
    attribute_error.clear();
    xml_feed::result stop;
    QString error;
    {
        xml_sax_handler handler;
        handler_calls calls(handler);
        stop = line_by_line(xml, calls);
        error = handler.errorString();
    }
    QString message;
    switch (stop.how) {
    case xml_feed::outcome::finished:
        fixtures::write_open_file(saved, file_type);
        main_window->close_all_documents();
        return QString();
    case xml_feed::outcome::refused:
        message = error.isEmpty() ? QString("Unknown error") : error;
        break;
    case xml_feed::outcome::malformed: message = stop.parser_message; break;
    case xml_feed::outcome::ended:
        message = stop.parser_message.isEmpty() ? QString("Premature end of document.")
                                                : stop.parser_message;
        break;
    }
    main_window->close_all_documents();
    return QString("File %1\nParse error at line %2 in XML data:\n%3")
        .arg(file)
        .arg(stop.line)
        .arg(message);
}

class tst_xml_feed : public QObject {
    Q_OBJECT

    QList<prompt::message> shown;

private slots:
    void initTestCase() { fixtures::window(); }
    void cleanupTestCase()
    {
        fixtures::reset();
        fixtures::drop_window();
    }

    // The whole reader on random damage to the project file: the same box
    // (text and line) as the reader feeding one line at a time showed, or
    // the same documents read.
    void reader_same_as_line_by_line_after_random_damage()
    {
        QFile data(fixtures::data_dir() + "/project.xml");
        QVERIFY(data.open(QIODevice::ReadOnly));
        const QByteArray project = data.readAll();
        const QString file = tarnix_test::scratch_dir() + "/damaged.tnx";
        const QString expected_save = tarnix_test::scratch_dir() + "/expected.tnx";
        const QString actual_save = tarnix_test::scratch_dir() + "/actual.tnx";
        QRandomGenerator random(1216);
        int read = 0;
        for (int i = 0; i < 250; ++i) {
            const QByteArray xml = damaged(project, random);
            fixtures::store_xml(file, xml);
            fixtures::reset();
            const QString expected = open_line_by_line(file, xml, expected_save);
            fixtures::record_messages(shown);
            const bool ok = fixtures::open(file);
            fixtures::stop_recording_messages();
            const QString actual = shown.isEmpty() ? QString() : shown.first().text;
            QVERIFY2(shown.size() == (ok ? 0 : 1), qPrintable(QString("damage %1").arg(i)));
            QVERIFY2(actual == expected,
                     qPrintable(QString("damage %1:\n  line by line: %2\n  reader: %3")
                                    .arg(i)
                                    .arg(expected, actual)));
            if (ok) {
                ++read;
                QVERIFY(fixtures::write_open_file(actual_save, file_type));
                QVERIFY2(fixtures::xml_of(actual_save) == fixtures::xml_of(expected_save),
                         qPrintable(QString("damage %1 reads differently").arg(i)));
            }
        }
        fixtures::reset();
        // Both kinds of outcome were met.
        QVERIFY(read > 10);
        QVERIFY(read < 240);
    }

    void same_as_line_by_line_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("refuse_at");
        QTest::addColumn<QString>("refuse_name");
        const auto row = [](const char* name, const QByteArray& xml, int refuse_at = -1,
                            const QString& refuse_name = QString()) {
            QTest::newRow(name) << xml << refuse_at << refuse_name;
        };
        row("well formed", "<?xml version=\"1.0\"?>\n<a>\n  <b c=\"1\"/>\n</a>\n");
        row("error on the first line", "<a></b>\n<c/>\n");
        row("error on the last line, no line feed", "<a>\n<b/>\n</c>");
        row("error in an attribute value", "<a>\n<b c=\"1<2\"/>\n</a>\n");
        row("unquoted attribute value", "<a>\n<b c=1/>\n</a>\n");
        row("tag over several lines", "<a\n b=\"1\"\n/\n>\n");
        row("attribute value over two lines", "<a b=\"x\ny\"/>\n");
        row("names glued by a dropped line feed", "<a b=\"1\"\nc=\"2\"/>\n<d\ne/>\n");
        row("empty lines", "\n\n<a>\n\n\n<b/>\n\n</a>\n\n");
        row("only line feeds", "\n\n\n");
        row("empty text", "");
        row("CR LF lines", "<a>\r\n<b c=\"1\r\n2\"/>\r\n</x>\r\n");
        row("byte-order mark first", "\xEF\xBB\xBF<a/>\n");
        row("byte-order mark starting a later line", "<a>\n\xEF\xBB\xBF<b/>\n</a>\n");
        row("two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF<a/>\n");
        row("byte-order mark inside a tag", "<a\xEF\xBB\xBF/>\n");
        row("malformed UTF-8 in a value", "<a b=\"\xFF\"/>\n");
        row("malformed UTF-8 in a name", "<a>\n<\xFF/>\n</a>\n");
        row("UTF-8 cut by a line end", "<a b=\"\xC3\n\xA4\"/>\n");
        row("UTF-8 cut by the end of the text", "<a b=\"\xC3");
        row("declared encoding not followed",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a b=\"\xE4\xC3\xA4\"/>\n");
        row("UTF-16 declared", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a/>\n");
        row("text after the root", "<a/>\ngarbage<<\n");
        row("text after the root on its line", "<a/>junk</x>");
        row("end tag after the root", "<a></a>\n</b>\n");
        row("refused element", "<a>\n<b/>\n</a>\n", -1, "b");
        row("refused end of the root", "<a>\n</a>\n", 2);
        row("refused on the first line", "<a><b/><c/></a>\n", 3);
        row("refused tag over several lines", "<a>\n<b\n c=\"1\"\n/>\n</a>\n", 2);
        row("premature end in an element", "<a>\n<b>\n");
        row("premature end in a value", "<a b=\"");
        row("declaration only", "<?xml version=\"1.0\"?>\n");
        row("]] and > of character data on two lines", "<a>x]]\n>y</a>\n");
        row("] and ]> of character data with an empty line between", "<a>x]\n\n]>y</a>\n");
        row("]]> of character data on one line", "<a>\nx]]>y</a>\n");
        row("] ending a line in a value", "<a b=\"x]\n]>\"/>\n");
        row("NUL byte", QByteArray("<a>\n\0</a>\n", 10));
        row("comment over two lines", "<a><!--x\n--></a>\n");
        row("-- in a comment over two lines", "<a><!--x-\n-y--></a>\n");
        row("CDATA end over two lines", "<a><![CDATA[x]\n]>]]></a>\n");
        row("processing instruction over two lines", "<a><?p x?\n></a>\n");
        row("entity of the internal subset",
            "<!DOCTYPE a [\n<!ENTITY e \"v\">\n]>\n<a b=\"&e;\">&e;</a>\n");
        row("undeclared entity over two lines", "<a>&bo\ngus;</a>\n");
        row("character reference over two lines", "<a b=\"&#x4\n1;\">&#6\n5;</a>\n");
        row("element before the declaration", "<a/>\n<?xml version=\"1.0\"?>\n");
        row("two roots", "<a/>\n<b/>\n");
    }

    void same_as_line_by_line()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, refuse_at);
        QFETCH(QString, refuse_name);
        for (qsizetype piece_size : piece_sizes) {
            for (qsizetype cut : cut_sizes) {
                const QString problem = compare(xml, piece_size, refuse_at, refuse_name, cut);
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
            }
        }
    }

    // A text of several default pieces, with its error in the last one and
    // "]]" ">" across a line end in every piece.
    void many_pieces()
    {
        QByteArray xml = "<a>\n";
        for (int i = 0; i < 16000; ++i)
            xml += "  <b c=\"" + QByteArray::number(i) + "\"/>" + (i % 997 == 0 ? "x]]\n>" : "\n");
        QVERIFY(xml.size() > 3 * 64 * 1024);
        QVERIFY(compare(xml + "</a>\n", 64 * 1024).isEmpty());
        QVERIFY(compare(xml + "</x>\n", 64 * 1024).isEmpty());
        QVERIFY(compare(xml, 64 * 1024, 30001).isEmpty());
        // Handed over in cuts the size of an inflate's pieces and in odd ones.
        for (qsizetype cut : {qsizetype(256 * 1024), qsizetype(1000)}) {
            QVERIFY(compare(xml + "</a>\n", 64 * 1024, -1, QString(), cut).isEmpty());
            QVERIFY(compare(xml + "</x>\n", 64 * 1024, -1, QString(), cut).isEmpty());
            QVERIFY(compare(xml, 64 * 1024, 30001, QString(), cut).isEmpty());
        }
    }

    // Random damage to the project file, each text with and without a
    // refused tag; bounded to a few seconds.
    void same_as_line_by_line_after_random_damage()
    {
        QFile data(fixtures::data_dir() + "/project.xml");
        QVERIFY(data.open(QIODevice::ReadOnly));
        const QByteArray project = data.readAll();
        QRandomGenerator random(20261216);
        for (int i = 0; i < 1500; ++i) {
            const QByteArray xml = damaged(project, random);
            const qint64 refuse_at = random.bounded(2) == 0 ? -1 : 1 + random.bounded(150);
            const qsizetype piece_size =
                random.bounded(2) == 0 ? 64 * 1024 : 1 + random.bounded(200);
            const qsizetype cut = random.bounded(2) == 0 ? 0 : 1 + random.bounded(300);
            const QString problem = compare(xml, piece_size, refuse_at, QString(), cut);
            QVERIFY2(
                problem.isEmpty(),
                qPrintable(
                    QString("damage %1 (refused tag %2): %3").arg(i).arg(refuse_at).arg(problem)));
        }
    }
};

}  // namespace

TARNIX_TEST(tst_xml_feed)
#include "tst_xml_feed.moc"
