// Damaged files: cut short or with flipped bits, in the XML text and in the
// stored container.  Each variant is either read or refused with one message;
// a refused file leaves no document open and a read one can be saved again.
#include "test_registry.h"

#include "fixtures.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "fileio/container.h"
#include "fileio/reader.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

constexpr int truncations = 100;
constexpr int bit_flips = 100;
constexpr int stored_truncations = 25;
constexpr int stored_flips = 25;

QByteArray truncated(const QByteArray& bytes, QRandomGenerator& random)
{
    return bytes.left(random.bounded(static_cast<int>(bytes.size())));
}

// One to three bits flipped at random places.
QByteArray flipped(const QByteArray& bytes, QRandomGenerator& random)
{
    QByteArray out = bytes;
    const int flips = 1 + random.bounded(3);
    for (int i = 0; i < flips; ++i) {
        const int at = random.bounded(static_cast<int>(out.size()));
        out[at] = static_cast<char>(out.at(at) ^ (1 << random.bounded(8)));
    }
    return out;
}

// Values a damaged or hostile file may hold where a number is expected: the
// ends of the int range, a real no int can hold, the special reals, and the
// largest coordinates and sizes the reader lets through.
const char* const numeric_extremes[] = {
    "0", "-1", "2147483647", "-2147483648", "1e308", "nan", "inf", "-2000000", "2000000", "4000000",
};

// Where a value that is all numbers ("5", "-2.5", "0,0,100,-20") stands in
// the text: the attribute's name and the value's place.
struct numeric_value {
    QString name;
    qsizetype at = 0;
    qsizetype size = 0;
    int parts = 1;
};

QList<numeric_value> numeric_values(const QString& xml)
{
    static const QRegularExpression attribute(
        R"re(\s([A-Za-z_][A-Za-z0-9_]*)="(-?[0-9]+(?:\.[0-9]+)?(?:,-?[0-9]+(?:\.[0-9]+)?)*)")re");
    QList<numeric_value> values;
    for (auto it = attribute.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        values.append({m.captured(1), m.capturedStart(2), m.capturedLength(2),
                       int(m.captured(2).count(',')) + 1});
    }
    return values;
}

// The extreme in every part of the value ("inf,inf" for a point).
QString extreme_value(const char* extreme, int parts)
{
    QStringList all;
    for (int i = 0; i < parts; ++i)
        all << QString::fromLatin1(extreme);
    return all.join(',');
}

class tst_damaged_input : public QObject {
    Q_OBJECT

    int messages = 0;
    std::unique_ptr<myGraphicsScene> preview_scene;
    std::unique_ptr<myGraphicsView> preview_view;

    QString path(const QString& name) const { return tarnix_test::scratch_dir() + "/" + name; }

    static void write_bytes(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }

    static bool no_document_open()
    {
        return graphic_views.isEmpty() && sheet_views.isEmpty() && text_documents.isEmpty()
               && board_view == nullptr && current_view == nullptr && current_scene == nullptr
               && current_text_edit == nullptr && main_window->document_tabs == nullptr
               && file_type == 0;
    }

    // Opens the file as the current file; returns an empty text when the
    // outcome was sound, else what was wrong.
    QString open_checked(const QString& file, int type)
    {
        messages = 0;
        const bool ok = fixtures::open(file);
        if (!ok) {
            if (messages != 1)
                return QString("refused with %1 messages").arg(messages);
            if (!no_document_open())
                return "refused but documents left open";
            return QString();
        }
        if (messages != 0)
            return QString("read with %1 messages").arg(messages);
        if (file_type != type)
            return QString("read as file type %1").arg(file_type);
        if (graphic_views.isEmpty() && text_documents.isEmpty() && type != 1)
            return "read without its document";
        // What was read can be written again.
        if (!fixtures::write_open_file(path("resaved"), type))
            return "read but cannot be saved";
        main_window->close_all_documents();
        return QString();
    }

    // Loads the file into the hidden preview document.
    QString load_checked(const QString& file, int type)
    {
        messages = 0;
        current_view = preview_view.get();
        current_scene = preview_scene.get();
        file_type = type;
        preview_view->is_schematic = type == 2;
        preview_scene->delete_all_objects();
        preview_view->free_document_items();
        const bool ok = xml_sax_handler().parse_file(file, 1);
        current_view = nullptr;
        current_scene = nullptr;
        file_type = 0;
        if (messages != (ok ? 0 : 1))
            return QString("%1 with %2 messages").arg(ok ? "read" : "refused").arg(messages);
        if (!no_document_open())
            return "a library load opened a document";
        return QString();
    }

private slots:
    void initTestCase()
    {
        fixtures::window();
        fixtures::reset();
        preview_scene = std::make_unique<myGraphicsScene>();
        preview_view = std::make_unique<myGraphicsView>(QString(), true, preview_scene.get());
        preview_view->preview_only = 1;
        prompt::set_responder([this](const prompt::message&) {
            ++messages;
            return 0;
        });
    }

    void cleanupTestCase()
    {
        prompt::set_responder({});
        preview_scene->delete_all_objects();
        preview_view.reset();
        preview_scene.reset();
        fixtures::reset();
        fixtures::drop_window();
    }

    void never_crashes_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("type");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("project") << "project" << 1 << 20240501u;
        QTest::newRow("symbol") << "symbol" << 2 << 20240502u;
        QTest::newRow("footprint") << "footprint" << 3 << 20240503u;
    }

    void never_crashes()
    {
        QFETCH(QString, fixture);
        QFETCH(int, type);
        QFETCH(quint32, seed);
        QFile data(fixtures::data_dir() + "/" + fixture + ".xml");
        QVERIFY(data.open(QIODevice::ReadOnly));
        const QByteArray xml = data.readAll();
        const QByteArray stored = container::stored_from_block(container::compress_block(xml));
        QRandomGenerator random(seed);
        const QString file = path("damaged." + fixture);

        // The undamaged file reads.
        fixtures::store_xml(file, xml);
        QCOMPARE(open_checked(file, type), QString());

        auto check = [&](const QString& what, int n) {
            const QString problem = open_checked(file, type);
            if (!problem.isEmpty())
                return QString("%1 %2: %3").arg(what).arg(n).arg(problem);
            if (type != 1) {
                const QString load_problem = load_checked(file, type);
                if (!load_problem.isEmpty())
                    return QString("%1 %2 (library load): %3").arg(what).arg(n).arg(load_problem);
            }
            return QString();
        };

        for (int i = 0; i < truncations; ++i) {
            fixtures::store_xml(file, truncated(xml, random));
            const QString problem = check("truncated text", i);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        for (int i = 0; i < bit_flips; ++i) {
            fixtures::store_xml(file, flipped(xml, random));
            const QString problem = check("flipped text", i);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        for (int i = 0; i < stored_truncations; ++i) {
            write_bytes(file, truncated(stored, random));
            const QString problem = check("truncated file", i);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        for (int i = 0; i < stored_flips; ++i) {
            write_bytes(file, flipped(stored, random));
            const QString problem = check("flipped file", i);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }

    // Every numeric attribute of the example project and of a few library
    // files takes the numeric extremes: the file is read or refused with one
    // message, and what is read is drawn, measured and saved without an
    // overflow (the sanitizer build runs this too).  Every value of one
    // attribute name takes each extreme at once.
    void numeric_extremes_are_read_or_refused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("type");
        QTest::newRow("example project") << "examples/blinker.tnx" << 1;
        QTest::newRow("footprint DIP-14") << "Library/PCB/DIP-14.pff" << 3;
        QTest::newRow("footprint TO-220") << "Library/PCB/TO-220.pff" << 3;
        QTest::newRow("symbol OpAmp") << "Library/ZKL/OpAmp.ssf" << 2;
    }

    void numeric_extremes_are_read_or_refused()
    {
        QFETCH(QString, file);
        QFETCH(int, type);
        const QString xml = QString::fromUtf8(fixtures::xml_of(file));
        QVERIFY(!xml.isEmpty());
        const QList<numeric_value> values = numeric_values(xml);
        QVERIFY(values.size() > 10);
        const QString damaged = path("extreme." + QFileInfo(file).suffix());

        auto check = [&](const QString& text, const QString& what) {
            fixtures::store_xml(damaged, text.toUtf8());
            QString problem = open_checked(damaged, type);
            if (problem.isEmpty() && type != 1)
                problem = load_checked(damaged, type);
            return problem.isEmpty() ? QString() : what + ": " + problem;
        };

        QStringList names;
        for (const numeric_value& v : values) {
            if (!names.contains(v.name))
                names << v.name;
        }
        for (const QString& name : std::as_const(names)) {
            for (const char* extreme : numeric_extremes) {
                QString text = xml;
                // From the back, so that the earlier places stay valid.
                for (qsizetype i = values.size() - 1; i >= 0; --i) {
                    if (values.at(i).name == name)
                        text.replace(values.at(i).at, values.at(i).size,
                                     extreme_value(extreme, values.at(i).parts));
                }
                const QString problem = check(text, QString("every %1 = %2").arg(name, extreme));
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
            }
        }
    }

    // Every cut of the text at a line end before the root's end tag is
    // refused: nothing silently drops what was cut off.
    void every_cut_at_a_line_end_is_refused_data()
    {
        QTest::addColumn<QString>("fixture");
        for (const QString& name : fixtures::names())
            QTest::newRow(qPrintable(name)) << name;
    }

    void every_cut_at_a_line_end_is_refused()
    {
        QFETCH(QString, fixture);
        QFile data(fixtures::data_dir() + "/" + fixture + ".xml");
        QVERIFY(data.open(QIODevice::ReadOnly));
        const QByteArray xml = data.readAll();
        const QString file = path("cut." + fixture);
        const QList<QByteArray> lines = xml.split('\n');
        QByteArray cut;
        for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
            cut += lines.at(i) + '\n';
            fixtures::store_xml(file, cut);
            messages = 0;
            QVERIFY2(!fixtures::open(file), qPrintable(QString("cut after line %1").arg(i + 1)));
            QCOMPARE(messages, 1);
            QVERIFY(no_document_open());
        }
    }
};

}  // namespace

TARNIX_TEST(tst_damaged_input)
#include "tst_damaged_input.moc"
