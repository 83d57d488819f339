// The on-disk container shared by projects (.tnx), symbol files (.ssf) and
// footprint files (.pff), and the textual layout of the XML inside it.
//
// A file has three layers, from the inside out:
//   1. the XML text as UTF-8 bytes, without byte-order mark;
//   2. the compressed block: a 4-byte big-endian count of the XML bytes and a
//      zlib stream of them at the default level (so bytes 4 and 5 are 0x78 0x9C);
//      an empty text is the count 0 alone;
//   3. the stored file: each block byte taken as a Latin-1 character and the
//      resulting text written as UTF-8 (bytes from 0x80 up cost two bytes).
// Reading undoes the layers in reverse; a character of code 256 or more (a
// malformed UTF-8 sequence included) comes back as "?".
#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QPoint>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

class QFile;
class QWidget;

namespace container {

// Largest XML text a file may claim to hold.  The count in front of the zlib
// stream comes from the file, so it is never trusted beyond this.
constexpr quint32 max_xml_size = 256u * 1024u * 1024u;

// Layer 2: the compressed block of an XML text (the count 0 alone for an
// empty text).  Empty when the text could not be compressed (zlib without
// memory): no block is ever empty, so this is never written as one.
QByteArray compress_block(const QByteArray& xml);

// For tests: while set, every compression fails as it does when zlib runs
// out of memory, in compress_block and in block_writer alike, so that the
// failed save can be seen.
void set_compression_fails(bool fails);

// The recognition test: at least six bytes, byte 4 is 0x78 and byte 5 is 0x9C.
bool is_container(const QByteArray& block);

// Inflates a block that passes the recognition test into xml.  False, with
// xml empty, when the block fails the test, claims no bytes or more than
// max_xml_size, or its stream is damaged or does not inflate to exactly the
// claimed count.  Memory grows only with what the stream really yields.
bool uncompress_block(const QByteArray& block, QByteArray& xml);

// How a piecewise inflate ended: the stream yielded exactly the claimed
// count, the consumer stopped it, or it was refused as uncompress_block
// refuses a block.
enum class inflated { whole, stopped, damaged };
// Takes the next piece of the text; false stops the inflate.
using piece_consumer = std::function<bool(const char* piece, qsizetype size)>;
// Inflates the block as uncompress_block does, handing the text to take in
// pieces as it comes (at most 256 KiB each) instead of holding all of it.
// A damaged stream is known only at its end: pieces before it have been
// handed over by then.
inflated inflate_pieces(const QByteArray& block, const piece_consumer& take);

// Layer 3 in both directions.
QByteArray stored_from_block(const QByteArray& block);
QByteArray block_from_stored(const QByteArray& stored);

// Layers 2 and 3 of a text handed over in pieces while it is being written:
// each piece is compressed on a thread of the writer's own while the next
// one is written, so that a large save takes about the longer of writing
// and compressing rather than both.  finish() gives, byte for byte,
// stored_from_block(compress_block(the pieces one after another)): the zlib
// stream does not depend on how its input is cut.
class block_writer {
public:
    block_writer();
    ~block_writer();
    block_writer(const block_writer&) = delete;
    block_writer& operator=(const block_writer&) = delete;

    // Takes the next piece of the text, leaving piece empty (and perhaps
    // with room for the next).
    void add(QByteArray& piece);
    // The bytes of the text taken so far.
    qint64 size() const;
    // The stored form of the whole text's block, once every piece is
    // compressed; nothing may be added after it.  Empty when the text could
    // not be compressed.
    QByteArray finish();

private:
    struct worker;
    std::unique_ptr<worker> worker_;
    qint64 size_ = 0;
};

enum class read_result { ok, cannot_open, not_container };

// Reads the file (its name set beforehand) through program_file::read_whole,
// converts and tests it and inflates it into xml.  Shows nothing.  A path
// that is not a regular file, or a file too large to be one of ours, counts
// as no container.  The QFile only names the file and is closed on return.
// reason, when given, takes the system's description of a failed open.
read_result read_file(QFile& file, QByteArray& xml, QString* reason = nullptr);

// read_file with the messages of a load: a file that cannot be opened gives
// "Cannot read file %1:\n%2.", a file that is no container gives "The file %1
// is not an Tarnix file." unless silent_when_foreign is set (the device list
// reader).  Both are warning boxes titled "Error" with the given parent (the
// main window).  True when xml was filled.
bool load_file(QFile& file, QByteArray& xml, QWidget* parent, bool silent_when_foreign = false);

// The same two steps for a reader that inflates as it parses: the block
// whose stream read_file would inflate, tested (inflated once, the text
// not kept) but still compressed; empty when the file is no container.
read_result read_block(QFile& file, QByteArray& block, QString* reason = nullptr);
// read_block with the messages of load_file (never silent).
bool load_block(QFile& file, QByteArray& block, QWidget* parent);

// Compresses xml and replaces the file at path by its stored form through
// the checked save, emptying xml.  A text larger than max_xml_size is not
// written (such a file could not be read back), nor one that could not be
// compressed.  On failure the old file stays as it was, "Cannot write file
// %1:\n%2." titled "Tarnix" is shown over parent and the result is false.
bool save(QWidget* parent, const QString& path, QByteArray& xml);
// The same for a text whose first pieces went to `pieces`, the rest in xml.
bool save(QWidget* parent, const QString& path, block_writer& pieces, QByteArray& xml);

}  // namespace container

// The textual form of the XML the writer produces: one tag per line, each
// line indented by two spaces per depth and ended by a single line feed.
namespace xml_form {

// Body of the declaration line: ?xml version="1.0" encoding="UTF-8"?
QString declaration_body();

// Body of the document type line: !DOCTYPE followed by the root element name.
QString doctype_body(const QString& root_element);

// Appends one line: two spaces per depth, "<", the body, ">" and a line feed,
// all as UTF-8.
void append_line(QByteArray& output, int depth, const QString& body);

// The writer's forms: each appends straight to one output buffer as UTF-8,
// so that a whole file is built without a temporary string per line or per
// attribute.
//
// Two spaces per depth and "<" (a tag's name follows).
void append_tag_start(QByteArray& output, int depth);
// The text as quote_attribute quotes it, without the quotes.
void append_escaped(QByteArray& output, QStringView text);
void append_escaped(QByteArray& output, QLatin1String text);
// The decimal text of the number ("-" for negative values).
void append_number(QByteArray& output, qint64 value);
// " name=" and the value in double quotes.
void append_attribute(QByteArray& output, QLatin1String name, QStringView value);
void append_attribute(QByteArray& output, QLatin1String name, qint64 value);
// The points as "x0,y0,x1,y1,...".  True when every coordinate lies in the
// scene rectangle, as the reader requires (model/geometry.h).
bool append_points(QByteArray& output, const QPoint* points, qsizetype count);
// " name=" and the points in double quotes; true as append_points.
bool append_points_attribute(QByteArray& output, QLatin1String name, const QPoint* points,
                             qsizetype count);

// A text value in double quotes.  "&", "<", ">" and the double quote become
// entity references; tab, line feed and carriage return become character
// references so that the XML parser gives them back instead of turning them
// into spaces; characters XML cannot carry (other control characters, U+FFFE,
// U+FFFF, unpaired surrogates) are dropped.  Apostrophes stay as they are.
QString quote_attribute(const QString& text);

// An integer in double quotes ("-" for negative values).
QString quote_int(qint64 value);

}  // namespace xml_form
