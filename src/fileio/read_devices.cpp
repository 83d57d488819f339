/*
 * Lists the devices named in a symbol file as tree items without building the symbol. read_devices
 * inflates the file into a buffer and feeds it to a stream parser line by line; after each line
 * pump passes the finished tokens to the callbacks, and startElement makes the items. The parent
 * item and the list are held in members during the run because the callbacks do not receive them.
 * A parse error ends the feeding through the stopped flag, not through a return value.
 */
#include "fileio/read_devices.h"

#include "fileio/codecs.h"
#include "fileio/container.h"
#include "fileio/format.h"
#include "model/program.h"
#include "mainwindow/win_main.h"

#include <QStringList>
#include <QTreeWidgetItem>

#include <cstring>

bool xml_sax_handler_read_devices::load_compressed_file()
{
    return container::load_file(file, xml_buffer, main_window, true);
}

bool xml_sax_handler_read_devices::read_devices(const QString& file_name, QTreeWidgetItem* parent,
                                                QList<QTreeWidgetItem*>* items)
{
    file.setFileName(file_name);
    if (!load_compressed_file()) {
        file.close();
        xml_buffer.clear();
        return false;
    }

    parent_item = parent;
    item_list = items;
    // Clears what an earlier run left in the parser, so that one object can read several files.
    // Without namespace processing a colon in a name is not taken for a prefix.
    parser.clear();
    parser.setNamespaceProcessing(false);
    stopped = false;

    attribute_error.clear();

    const char* data = xml_buffer.constData();
    const qsizetype size = xml_buffer.size();
    qsizetype start = 0;
    while (start < size && !stopped) {
        const char* feed = static_cast<const char*>(memchr(data + start, '\n', size - start));
        // The last line may lack a line feed and then ends at the buffer's end: "ab\ncd" gives 0
        // to 2 and 3 to 5, and the next start, 6, ends the loop.
        const qsizetype end = feed ? feed - data : size;
        current_line = QString::fromUtf8(data + start, end - start);
        parser.addData(current_line);
        pump();
        start = end + 1;
    }
    current_line.clear();
    xml_buffer.clear();
    parser.clear();
    file.close();
    return error_text.isEmpty();
}

bool xml_sax_handler_read_devices::pump()
{
    for (;;) {
        switch (parser.readNext()) {
        case QXmlStreamReader::Invalid:
            // Running out of text is normal between two lines: the parser goes on from there once
            // the next line is added. Any other error is final.
            if (parser.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                return true;
            return fatalError(parser.errorString());
        case QXmlStreamReader::StartElement:
            startElement(parser.namespaceUri().toString(), parser.name().toString(),
                         parser.qualifiedName().toString(), parser.attributes());
            break;
        case QXmlStreamReader::EndElement:
            endElement(parser.namespaceUri().toString(), parser.name().toString(),
                       parser.qualifiedName().toString());
            break;
        case QXmlStreamReader::Characters: characters(parser.text().toString()); break;
        case QXmlStreamReader::EndDocument: return true;
        default: break;
        }
    }
}

bool xml_sax_handler_read_devices::startElement(const QString&, const QString&,
                                                const QString& qualified_name,
                                                const QXmlStreamAttributes& attributes)
{
    if (qualified_name != QLatin1String("symbol"))
        return true;
    const QString devices = attributes.value(QLatin1String("devices")).toString();
    if (devices.isEmpty())
        return true;
    const QStringList parts = devices.split(';', Qt::SkipEmptyParts);
    // The list alternates name and path. "A;dir/b.xyz;C" makes two items: A with "b" and
    // "dir/b.xyz", and C, which has no partner, with both footprint columns empty.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString file_column;
        QString path_column;
        if (i + 1 < parts.size()) {
            const QString& path = parts.at(i + 1);
            // The path comes from the file: only a path inside the footprint
            // library is offered to the browser.
            // Only the shape of the path is judged here; the browser joins it.
            QString joined;
            const QString library =
                pff_directory.isEmpty() ? QStringLiteral("Library/PCB") : pff_directory;
            if (file_format::library_file_path(library, path, joined)) {
                // Without a slash lastIndexOf gives -1, so mid starts at 0 and takes the whole
                // path. The suffix is taken as the last four characters, and a shorter name stays
                // whole.
                file_column = path.mid(path.lastIndexOf('/') + 1);
                if (file_column.size() >= 4)
                    file_column.chop(4);
                path_column = path;
            }
        }
        auto* item = new QTreeWidgetItem(parent_item);
        item->setText(0, parts.at(i));
        item->setText(1, file_column);
        item->setText(2, path_column);
        // The list is optional; the item is already a child of parent_item either way.
        if (item_list)
            item_list->append(item);
    }
    return true;
}

bool xml_sax_handler_read_devices::endElement(const QString&, const QString&, const QString&)
{
    // Nothing to do at an end tag, since the devices are complete in the start tag's attributes.
    return true;
}

bool xml_sax_handler_read_devices::characters(const QString&) { return true; }

QString xml_sax_handler_read_devices::errorString() const { return error_text; }

bool xml_sax_handler_read_devices::fatalError(const QString&)
{
    // Only the flag is set. error_text stays empty, so read_devices still returns true and the
    // items made before the error remain.
    stopped = true;
    return false;
}
