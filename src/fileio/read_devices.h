// Reads the devices a symbol file offers (the "devices" attribute of its
// symbol elements) into tree items for the library browser, without loading
// the symbol.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

class QTreeWidgetItem;

class xml_sax_handler_read_devices {
public:
    xml_sax_handler_read_devices() = default;
    xml_sax_handler_read_devices(const xml_sax_handler_read_devices&) = delete;
    xml_sax_handler_read_devices& operator=(const xml_sax_handler_read_devices&) = delete;

    // Creates one child item of `parent` per device of every symbol element
    // and appends each to `items` (the caller owns them).  False when the
    // file cannot be opened (after a message) or is no container (silently);
    // true otherwise, also when the XML breaks off (the items met before the
    // error remain).
    //
    // Columns: device name, footprint file name without folder and suffix,
    // footprint path as stored.  A footprint path that is absolute or leads
    // out of the footprint library leaves columns 1 and 2 empty, as does a
    // device without path.
    bool read_devices(const QString& file_name, QTreeWidgetItem* parent,
                      QList<QTreeWidgetItem*>* items);
    // Opens the file and inflates its container; silent when the file is no
    // container.
    bool load_compressed_file();

    bool startElement(const QString& namespace_uri, const QString& local_name,
                      const QString& qualified_name, const QXmlStreamAttributes& attributes);
    bool endElement(const QString& namespace_uri, const QString& local_name,
                    const QString& qualified_name);
    bool characters(const QString& text);
    QString errorString() const;
    bool fatalError(const QString& parser_message);

private:
    // Hands the parser what it can take; false once the parse stopped.
    bool pump();

    QFile file;
    QTreeWidgetItem* parent_item = nullptr;
    QList<QTreeWidgetItem*>* item_list = nullptr;
    QXmlStreamReader parser;
    QString current_line;
    QString error_text;
    QByteArray xml_buffer;
    bool stopped = false;
};
