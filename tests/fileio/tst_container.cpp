// The file container (count + zlib stream, stored through a Latin-1/UTF-8
// layer), its recognition test and messages, and the XML text form.
#include "test_registry.h"

#include "fileio/container.h"
#include "model/prompt.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTest>

#include <cerrno>
#include <algorithm>
#include <QXmlStreamReader>
#include <QtEndian>

#include <vector>

namespace {

QByteArray bytes_of(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

QByteArray big_endian_count(quint32 n)
{
    QByteArray out(4, '\0');
    qToBigEndian(n, out.data());
    return out;
}

// zlib stream of a text, without the count in front.
QByteArray zlib_stream(const QByteArray& text, int level = -1)
{
    return qCompress(text, level).mid(4);
}

const QByteArray small_xml = "<a/>\n";

class tst_container : public QObject {
    Q_OBJECT

    std::vector<prompt::message> shown;
    prompt::responder previous;

    QString path(const QString& name) const { return tarnix_test::scratch_dir() + "/" + name; }

    void write_raw(const QString& file_name, const QByteArray& bytes)
    {
        QFile f(file_name);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    QByteArray read_raw(const QString& file_name)
    {
        QFile f(file_name);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<unreadable>");
        return f.readAll();
    }

    // Stores xml through the writer's steps and returns the bytes on disk.
    QByteArray store_file(const QString& file_name, const QByteArray& xml)
    {
        QByteArray buffer = xml;
        if (!container::save(nullptr, file_name, buffer))
            return QByteArray("<not stored>");
        if (!buffer.isEmpty())
            return QByteArray("<buffer kept>");
        return read_raw(file_name);
    }

private slots:
    void init()
    {
        shown.clear();
        previous = prompt::set_responder([this](const prompt::message& m) {
            shown.push_back(m);
            return 0;
        });
    }

    void cleanup() { prompt::set_responder(previous); }

    void stored_file_bytes()
    {
        const QByteArray file = store_file(path("small.tnx"), small_xml);
        // Count 5, then the zlib header 0x78 0x9C whose second byte is stored
        // as its two-byte UTF-8 form.
        QCOMPARE(file.left(7), bytes_of({0x00, 0x00, 0x00, 0x05, 0x78, 0xC2, 0x9C}));

        const QByteArray block = container::compress_block(small_xml);
        QCOMPARE(block.left(6), bytes_of({0x00, 0x00, 0x00, 0x05, 0x78, 0x9C}));
        int high = 0;
        for (char c : block)
            high += static_cast<uchar>(c) >= 0x80 ? 1 : 0;
        QCOMPARE(file.size(), block.size() + high);
        QCOMPARE(file, container::stored_from_block(block));
    }

    void stored_layer_of_every_byte()
    {
        QByteArray block;
        for (int b = 0; b < 256; ++b)
            block.append(static_cast<char>(b));
        const QByteArray stored = container::stored_from_block(block);
        QCOMPARE(stored.size(), 128 + 2 * 128);
        QCOMPARE(stored.left(128), block.left(128));
        QCOMPARE(container::stored_from_block(bytes_of({0x9C, 0xE5, 0xFF})),
                 bytes_of({0xC2, 0x9C, 0xC3, 0xA5, 0xC3, 0xBF}));
        QCOMPARE(container::block_from_stored(stored), block);
        // Without the layer a high byte is malformed UTF-8 and reads back as "?".
        QCOMPARE(container::block_from_stored(bytes_of({0x78, 0x9C, 0x41})), QByteArray("x?A"));
    }

    // The stored layer read back as a UTF-8 text stream reads it: a
    // byte-order mark skipped, every character above 255 and every
    // malformed sequence as "?" (a character beyond 0xFFFF gives two).
    void block_from_stored_bytes_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("block");
        QTest::newRow("ASCII") << QByteArray("abc") << QByteArray("abc");
        QTest::newRow("two-byte forms")
            << bytes_of({0xC2, 0x80, 0xC3, 0xBF, 0x41}) << bytes_of({0x80, 0xFF, 0x41});
        QTest::newRow("byte-order mark") << bytes_of({0xEF, 0xBB, 0xBF, 0x41}) << QByteArray("A");
        QTest::newRow("three-byte character")
            << bytes_of({0x41, 0xE2, 0x82, 0xAC}) << QByteArray("A?");
        QTest::newRow("four-byte character")
            << bytes_of({0xF0, 0x9F, 0x98, 0x80, 0x41}) << QByteArray("??A");
        QTest::newRow("lone continuation byte")
            << bytes_of({0x41, 0x80, 0x42}) << QByteArray("A?B");
        // A sequence cut off at the end is dropped.
        QTest::newRow("cut off at the end") << bytes_of({0x41, 0xC3}) << QByteArray("A");
        QTest::newRow("lead byte before ASCII") << bytes_of({0xC2, 0x41}) << QByteArray("?A");
        QTest::newRow("overlong form") << bytes_of({0xC0, 0x80, 0x41}) << QByteArray("??A");
        QTest::newRow("malformed after two-byte forms")
            << bytes_of({0xC3, 0xA5, 0xFF, 0xC3, 0xA5}) << bytes_of({0xE5, '?', 0xE5});
    }

    void block_from_stored_bytes()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, block);
        QCOMPARE(container::block_from_stored(stored), block);
    }

    void write_and_read_back_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("small") << small_xml;
        QTest::newRow("non-ASCII text") << QString::fromUtf8("<t v=\"Ölçü µ€ 😀\"/>\n").toUtf8();
        // Incompressible bytes: long stream, many high bytes, several
        // inflate chunks.
        QByteArray noise;
        quint32 state = 12345;
        for (int i = 0; i < 300000; ++i) {
            state = state * 1103515245u + 12345u;
            noise.append(static_cast<char>(state >> 24));
        }
        QTest::newRow("300 kB of noise") << noise;
        QTest::newRow("10 MB of one letter") << QByteArray(10 * 1024 * 1024, 'x');
    }

    void write_and_read_back()
    {
        QFETCH(QByteArray, xml);
        const QString name = path("roundtrip.tnx");
        QVERIFY(store_file(name, xml).size() > 4);
        QFile f(name);
        QByteArray read;
        QVERIFY(container::load_file(f, read, nullptr));
        QVERIFY(!f.isOpen());  // it only names the file
        QCOMPARE(read.size(), xml.size());
        QVERIFY(read == xml);
        QVERIFY(shown.empty());

        // The reader's form: the block tested but kept compressed, then
        // inflated in pieces that put together give the same text.
        QFile g(name);
        QByteArray block;
        QVERIFY(container::load_block(g, block, nullptr));
        QVERIFY(!g.isOpen());
        QVERIFY(shown.empty());
        QByteArray pieces;
        qsizetype largest = 0;
        QCOMPARE(container::inflate_pieces(block,
                                           [&](const char* piece, qsizetype size) {
                                               pieces.append(piece, size);
                                               largest = std::max(largest, size);
                                               return true;
                                           }),
                 container::inflated::whole);
        QVERIFY(pieces == xml);
        QVERIFY(largest <= 256 * 1024);
        // A consumer that says stop gets no more.
        int calls = 0;
        QCOMPARE(container::inflate_pieces(block,
                                           [&](const char*, qsizetype) {
                                               ++calls;
                                               return false;
                                           }),
                 container::inflated::stopped);
        QCOMPARE(calls, 1);
    }

    void foreign_files_are_refused_data()
    {
        QTest::addColumn<QByteArray>("file_bytes");
        const QByteArray good_block = container::compress_block(small_xml);
        const QByteArray stream = zlib_stream(small_xml);

        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("four zero bytes (empty text)") << QByteArray(4, '\0');
        QTest::newRow("five bytes") << QByteArray("\x00\x00\x00\x05\x78", 5);
        QTest::newRow("plain XML project")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE tarnixproject>\n"
                          "<tarnixproject version=\"1.2.0\">\n"
                          "</tarnixproject>\n");
        QTest::newRow("block without the UTF-8 layer") << good_block;
        QTest::newRow("block compressed at level 9")
            << container::stored_from_block(big_endian_count(5) + zlib_stream(small_xml, 9));
        QTest::newRow("garbage after a valid header") << container::stored_from_block(
            bytes_of({0, 0, 0, 5, 0x78, 0x9C}) + QByteArray("garbage garbage"));
        QTest::newRow("huge claimed length")
            << container::stored_from_block(big_endian_count(0xFFFFFFFFu) + stream);
        QTest::newRow("length just above the limit")
            << container::stored_from_block(big_endian_count(container::max_xml_size + 1) + stream);
        QTest::newRow("claims more than the stream holds")
            << container::stored_from_block(big_endian_count(6) + stream);
        QTest::newRow("claims less than the stream holds")
            << container::stored_from_block(big_endian_count(4) + stream);
        QTest::newRow("truncated stream")
            << container::stored_from_block(good_block.left(good_block.size() - 3));
        QTest::newRow("count zero with a stream of nothing")
            << container::stored_from_block(big_endian_count(0) + zlib_stream(QByteArray("")));
        QTest::newRow("stream of nothing")
            << container::stored_from_block(big_endian_count(5) + zlib_stream(QByteArray("")));
    }

    void foreign_files_are_refused()
    {
        QFETCH(QByteArray, file_bytes);
        const QString name = path("foreign.tnx");
        write_raw(name, file_bytes);

        QFile f(name);
        QByteArray xml = "stale";
        QVERIFY(!container::load_file(f, xml, nullptr));
        QVERIFY(xml.isEmpty());
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QCOMPARE(shown[0].title, QString("Error"));
        QCOMPARE(shown[0].text, QString("The file %1 is not an Tarnix file.").arg(name));
        QVERIFY(shown[0].buttons.isEmpty());
        f.close();

        // The device list reader's form says nothing.
        shown.clear();
        QFile g(name);
        QVERIFY(!container::load_file(g, xml, nullptr, true));
        QVERIFY(shown.empty());
        g.close();
        QCOMPARE(container::read_file(g, xml), container::read_result::not_container);
        g.close();

        // The reader's form refuses the same files with the same message,
        // and its piecewise inflate refuses the same blocks.
        QFile h(name);
        QByteArray block = "stale";
        QVERIFY(!container::load_block(h, block, nullptr));
        QVERIFY(block.isEmpty());
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].text, QString("The file %1 is not an Tarnix file.").arg(name));
        h.close();
        const auto take = [](const char*, qsizetype) { return true; };
        QCOMPARE(container::inflate_pieces(container::block_from_stored(file_bytes), take),
                 container::inflated::damaged);
    }

    // A text handed over in pieces gives the bytes of the whole text at
    // once, however it is cut: zlib's stream does not depend on it.  The
    // text is a board's worth of lines with runs of random digits (so that
    // the stream holds many blocks and bytes of every value).
    void pieces_give_the_stored_block_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("cuts");
        QTest::newRow("empty") << 0 << QList<int>{};
        QTest::newRow("one small piece") << 3 << QList<int>{1 << 20};
        QTest::newRow("single bytes first") << 2000 << QList<int>{1, 1, 1, 1, 7, 1 << 20};
        QTest::newRow("pieces of 1000") << 40000 << QList<int>{1000};
        QTest::newRow("pieces as the writer cuts") << 120000 << QList<int>{256 * 1024};
        QTest::newRow("pieces of mixed sizes")
            << 120000 << QList<int>{65536, 3, 300000, 32768, 32769, 1 << 20};
    }

    void pieces_give_the_stored_block()
    {
        QFETCH(int, lines);
        QFETCH(QList<int>, cuts);
        QByteArray text;
        quint32 seed = 12345;
        for (int i = 0; i < lines; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += "  <object type=\"wire\" x=\"" + QByteArray::number(seed % 1000003) + "\" y=\""
                    + QByteArray::number((seed >> 7) % 99991) + "\" />\n";
        }
        container::block_writer pieces;
        qsizetype at = 0;
        for (int k = 0; at < text.size(); ++k) {
            const qsizetype size = std::min<qsizetype>(cuts.at(k % cuts.size()), text.size() - at);
            QByteArray piece = text.mid(at, size);
            pieces.add(piece);
            QVERIFY(piece.isEmpty());
            at += size;
        }
        QCOMPARE(pieces.size(), text.size());
        QCOMPARE(pieces.finish(), container::stored_from_block(container::compress_block(text)));
    }

    // The save of a text handed over in pieces writes the same file as the
    // save of the whole text.
    void save_of_pieces()
    {
        QByteArray text;
        for (int i = 0; i < 50000; ++i)
            text += "  <node x=\"" + QByteArray::number(i * 7919 % 100003) + "\" />\n";
        const QByteArray whole = store_file(path("whole.tnx"), text);
        container::block_writer pieces;
        QByteArray first = text.left(text.size() / 3);
        pieces.add(first);
        QByteArray rest = text.mid(text.size() / 3);
        QVERIFY(container::save(nullptr, path("pieces.tnx"), pieces, rest));
        QVERIFY(rest.isEmpty());
        QCOMPARE(read_raw(path("pieces.tnx")), whole);
        QVERIFY(shown.empty());
    }

    void empty_text_gives_four_zero_bytes()
    {
        const QString name = path("empty.tnx");
        QCOMPARE(store_file(name, QByteArray()), QByteArray(4, '\0'));
        QFile f(name);
        QByteArray xml;
        QVERIFY(!container::load_file(f, xml, nullptr));
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].text, QString("The file %1 is not an Tarnix file.").arg(name));
    }

    void unreadable_file()
    {
        const QString name = path("does/not/exist.tnx");
        for (bool silent : {false, true}) {
            shown.clear();
            QFile f(name);
            QByteArray xml;
            QVERIFY(!container::load_file(f, xml, nullptr, silent));
            QCOMPARE(shown.size(), size_t(1));
            QCOMPARE(shown[0].icon, QMessageBox::Warning);
            QCOMPARE(shown[0].title, QString("Error"));
            QCOMPARE(shown[0].text,
                     QString("Cannot read file %1:\n%2.").arg(name, qt_error_string(ENOENT)));
        }
    }

    void unwritable_file()
    {
        const QString name = path("no/such/folder/out.tnx");
        QSaveFile f(name);
        QVERIFY(!f.open(QIODevice::WriteOnly));
        QByteArray xml("<x>");
        QVERIFY(!container::save(nullptr, name, xml));
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QCOMPARE(shown[0].title, QString("Tarnix"));
        QCOMPARE(shown[0].text, QString("Cannot write file %1:\n%2.").arg(name, f.errorString()));
        QVERIFY(!QFile::exists(name));
    }

    void text_form_layout()
    {
        QByteArray out;
        xml_form::append_line(out, 0, xml_form::declaration_body());
        xml_form::append_line(out, 0, xml_form::doctype_body("tarnixproject"));
        xml_form::append_line(out, 0,
                              "tarnixproject version=" + xml_form::quote_attribute("1.2.0"));
        xml_form::append_line(out, 1, "document name=" + xml_form::quote_attribute("Sheet 1"));
        xml_form::append_line(out, 2,
                              "node index=" + xml_form::quote_int(0)
                                  + " point=" + xml_form::quote_attribute("-5,7") + " /");
        xml_form::append_line(out, 2,
                              "wire layer=\"Wire\" node1=" + xml_form::quote_int(-1) + " /");
        xml_form::append_line(out, 1, "/document");
        xml_form::append_line(out, 0, "/tarnixproject");
        QCOMPARE(out, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE tarnixproject>\n"
                                 "<tarnixproject version=\"1.2.0\">\n"
                                 "  <document name=\"Sheet 1\">\n"
                                 "    <node index=\"0\" point=\"-5,7\" />\n"
                                 "    <wire layer=\"Wire\" node1=\"-1\" />\n"
                                 "  </document>\n"
                                 "</tarnixproject>\n"));
        QXmlStreamReader reader(out);
        while (!reader.atEnd())
            reader.readNext();
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    }

    void quoted_values_survive_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("markup characters") << QString("a&b<c>\"d'e") << QString("a&b<c>\"d'e");
        QTest::newRow("entity-like text") << QString("&amp; &#10;") << QString("&amp; &#10;");
        QTest::newRow("tab") << QString("a\tb") << QString("a\tb");
        QTest::newRow("line feeds of HTML") << QString("<p>\n</p>\n") << QString("<p>\n</p>\n");
        QTest::newRow("carriage return") << QString("a\r\nb\rc") << QString("a\r\nb\rc");
        QTest::newRow("non-ASCII")
            << QString::fromUtf8("Ölçü µ€ 😀") << QString::fromUtf8("Ölçü µ€ 😀");
        QTest::newRow("forbidden controls dropped") << QString::fromUtf8("a\x01"
                                                                         "b\x0B"
                                                                         "c\x0C"
                                                                         "d\x1F"
                                                                         "e")
                                                           + QChar(0) + "f"
                                                    << QString("abcdef");
        QTest::newRow("non-characters and lone surrogates dropped")
            << QString("x") + QChar(0xFFFE) + QChar(0xFFFF) + QChar(0xD800) + "y" + QChar(0xDC00)
            << QString("xy");
        QTest::newRow("empty") << QString() << QString();
    }

    void quoted_values_survive()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);

        QByteArray xml;
        xml_form::append_line(xml, 0, xml_form::declaration_body());
        xml_form::append_line(xml, 0, xml_form::doctype_body("tarnixproject"));
        xml_form::append_line(xml, 0, "tarnixproject v=" + xml_form::quote_attribute(value) + " /");
        // The tag stays on its own physical line whatever the value holds.
        QCOMPARE(xml.count('\n'), 3);

        const QString name = path("quoted.tnx");
        QVERIFY(store_file(name, xml).size() > 4);
        QFile f(name);
        QByteArray read;
        QVERIFY(container::load_file(f, read, nullptr));

        QXmlStreamReader reader(read);
        QString got;
        bool seen = false;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement) {
                got = reader.attributes().value("v").toString();
                seen = true;
            }
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QVERIFY(seen);
        QCOMPARE(got, expected);
    }

    void quoting_text()
    {
        QCOMPARE(xml_form::quote_attribute("a&b<c>\"d'e"),
                 QString("\"a&amp;b&lt;c&gt;&quot;d'e\""));
        QCOMPARE(xml_form::quote_attribute("1\t2\n3\r"), QString("\"1&#9;2&#10;3&#13;\""));
        QCOMPARE(xml_form::quote_int(-2147483647 - 1), QString("\"-2147483648\""));
    }
};

}  // namespace

TARNIX_TEST(tst_container)
#include "tst_container.moc"
