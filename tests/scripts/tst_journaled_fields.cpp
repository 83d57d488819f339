// The fields the change journals follow are written only by their owners,
// read from the source lines of src/:
//   - a node's terminal only by set_terminal (model/geometry.cpp), which
//     tells the node's journal;
//   - a node's point only by set_node_point (model/geometry.cpp), which
//     tells it too;
//   - an object's island only by the numberings that keep the islands
//     (connectivity/clearance.cpp, connectivity/island_update.cpp) and by
//     Clean Up (connectivity/clean_up.cpp), which journals its marks; and
//     by the two places that give a fresh record, listed nowhere yet, its
//     first value;
//   - an object's first layer only by myGraphicsScene::change_object_layers
//     (canvas/myGraphicsScene.cpp), and where a fresh record is made or
//     read;
//   - a node's net only by set_node_net (model/geometry.cpp), which tells
//     the journal of a pad's node; the field of the same name of an object
//     by the numbering of the nets (connectivity/clearance.cpp), and fresh
//     records where they are made or read.
// A write is an assignment or an exchange (std::swap, std::exchange).
// A write anywhere else would change what the paint's grids, the pads'
// grid or the islands hold without their journal knowing.
#include "source_tree.h"
#include "test_registry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

struct owner {
    const char* field;
    const char* file;  // below src/
};

const owner owners[] = {
    {"terminal", "model/geometry.cpp"},
    {"point", "model/geometry.cpp"},
    {"island", "connectivity/clearance.cpp"},
    {"island", "connectivity/island_update.cpp"},
    {"island", "connectivity/clean_up.cpp"},
    // The half of a split track and the floating copy of an object, before
    // any list holds them.
    {"island", "model/commands/commands_structural.cpp"},
    {"island", "canvas/view_floating.cpp"},
    {"layerfrom", "canvas/myGraphicsScene.cpp"},
    // New objects: the halves of a split track, a joined wire, a title or
    // frame text, routed wires and vias, drawn and placed objects, the
    // floating copies, what the reader and the starter library make.
    {"layerfrom", "model/commands/commands_structural.cpp"},
    {"layerfrom", "mainwindow/edit_transform.cpp"},
    {"layerfrom", "mainwindow/file_commands.cpp"},
    {"layerfrom", "canvas/myGraphicsView.cpp"},
    {"layerfrom", "connectivity/routing.cpp"},
    {"layerfrom", "canvas/view_tools.cpp"},
    {"layerfrom", "canvas/view_floating.cpp"},
    {"layerfrom", "fileio/format.cpp"},
    {"layerfrom", "fileio/starter_library.cpp"},
    {"net", "model/geometry.cpp"},
    {"net", "connectivity/clearance.cpp"},
    // New records: a routed wire, the half of a split track and the node a
    // split makes, what the reader and the starter library make; and the
    // netlist's own entries, which are no records.
    {"net", "connectivity/routing.cpp"},
    {"net", "model/commands/commands_structural.cpp"},
    {"net", "fileio/format.cpp"},
    {"net", "fileio/starter_library.cpp"},
    {"net", "connectivity/netlist.cpp"},
};

// The journaled fields the text writes (reached through -> or .): assigned
// to, or handed to std::swap or std::exchange, each once a line; comments
// are not code.
QStringList written_fields(const QString& text)
{
    static const QString fields_pattern = "(terminal|island|point|layerfrom|net)";
    static const QRegularExpression assigned("(?:->|\\.)\\s*" + fields_pattern
                                             + "\\s*(?:=(?!=)|\\+=|-=|\\+\\+|--)");
    // What an exchange writes: both arguments of a swap (up to the end of
    // the statement), the first of std::exchange; and a field reached there.
    static const QRegularExpression swapped("\\bswap\\s*\\(([^;]*)");
    static const QRegularExpression exchanged("\\bexchange\\s*\\(([^,;]*)");
    static const QRegularExpression reached("(?:->|\\.)\\s*" + fields_pattern + "\\b(?!\\s*\\()");
    static const QRegularExpression comment("//.*$");
    QStringList fields;
    for (QString line : text.split('\n')) {
        line.remove(comment);
        for (auto it = assigned.globalMatch(line); it.hasNext();)
            fields << it.next().captured(1);
        for (const QRegularExpression* exchange : {&swapped, &exchanged}) {
            for (auto it = exchange->globalMatch(line); it.hasNext();) {
                const QString written = it.next().captured(1);
                for (auto field = reached.globalMatch(written); field.hasNext();)
                    fields << field.next().captured(1);
            }
        }
    }
    return fields;
}

bool owns(const QString& file, const QString& field)
{
    for (const owner& o : owners) {
        if (field == QLatin1String(o.field) && file == QLatin1String(o.file))
            return true;
    }
    return false;
}

class tst_journaled_fields : public QObject {
    Q_OBJECT

private slots:
    void writes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("arrow") << "node->terminal = pad;" << QStringList{"terminal"};
        QTest::newRow("dot") << "copy.island = 3;" << QStringList{"island"};
        QTest::newRow("spaced") << "o -> island  =  -1;" << QStringList{"island"};
        QTest::newRow("compound") << "o->island += 1; o->island++;"
                                  << QStringList{"island", "island"};
        QTest::newRow("moved") << "node->point += d; n.point = QPoint(1, 2);"
                               << QStringList{"point", "point"};
        QTest::newRow("compared") << "if (node->terminal == pad && o->island != 2)"
                                  << QStringList{};
        QTest::newRow("read") << "object_data* t = node->terminal;" << QStringList{};
        QTest::newRow("other field")
            << "node->terminals = 0; o->islands = 1; e.point1 = p;" << QStringList{};
        QTest::newRow("comment") << "x = 1; // node->terminal = pad" << QStringList{};
        QTest::newRow("layer") << "o->layerfrom = 7; o->layerto = 8;" << QStringList{"layerfrom"};
        QTest::newRow("net") << "node->net = 3; o.net += 1; o->nets = 2;"
                             << QStringList{"net", "net"};
        QTest::newRow("swapped") << "std::swap(layerfrom, object->layerfrom);"
                                 << QStringList{"layerfrom"};
        QTest::newRow("swapped both")
            << "std::swap(a->point, b->point);" << QStringList{"point", "point"};
        QTest::newRow("exchanged")
            << "const int was = std::exchange(node->net, 0);" << QStringList{"net"};
        QTest::newRow("exchange reads its second")
            << "const quint8 was = std::exchange(kept, o->layerfrom);" << QStringList{};
        QTest::newRow("swapped other")
            << "std::swap(o->width, o->height); text.swap(o->text);" << QStringList{};
        QTest::newRow("read in a swap")
            << "std::swap(kept, o->points[o->point_count()]);" << QStringList{};
    }

    void writes()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        QCOMPARE(written_fields(text), fields);
    }

    // A renamed owner would let every write through unseen.
    void owners_exist()
    {
        for (const owner& o : owners)
            QVERIFY2(QFile::exists(source_tree::root() + '/' + o.file), o.file);
    }

    void only_owners_write_journaled_fields()
    {
        QStringList violations, unread;
        const int files = source_tree::each_file(
            [&](const QString& file, const QString& text) {
                for (const QString& field : written_fields(text)) {
                    if (!owns(file, field))
                        violations << file + " writes " + field;
                }
            },
            unread);
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join('\n')));
        QVERIFY(files > 100);
        QVERIFY2(violations.isEmpty(), qPrintable(violations.join('\n')));
    }
};

}  // namespace

TARNIX_TEST(tst_journaled_fields)
#include "tst_journaled_fields.moc"
