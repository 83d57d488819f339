#include "fileio/container.h"

#include "fileio/checked_save.h"
#include "fileio/program_file.h"
#include "model/geometry.h"
#include "model/prompt.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <zlib.h>

namespace container {

namespace {

std::atomic<bool> compression_fails{false};

}  // namespace

void set_compression_fails(bool fails) { compression_fails = fails; }

QByteArray compress_block(const QByteArray& xml)
{
    if (compression_fails)
        return QByteArray();
    // qCompress writes exactly this form: the big-endian count, then a zlib
    // stream at the default level; an empty text gives the count alone.  It
    // gives an empty array when zlib fails.
    return qCompress(xml, -1);
}

bool is_container(const QByteArray& block)
{
    return block.size() >= 6 && static_cast<uchar>(block.at(4)) == 0x78
           && static_cast<uchar>(block.at(5)) == 0x9C;
}

inflated inflate_pieces(const QByteArray& block, const piece_consumer& take)
{
    if (!is_container(block))
        return inflated::damaged;
    const uchar* data = reinterpret_cast<const uchar*>(block.constData());
    const quint32 expected = qFromBigEndian<quint32>(data);
    if (expected == 0 || expected > max_xml_size)
        return inflated::damaged;

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return inflated::damaged;

    // A stream that yields more or less than the count is refused; the
    // pieces go out as they come, so memory never grows with the count.
    const uchar* input = data + 4;
    qsizetype input_left = block.size() - 4;
    constexpr qsizetype piece_size = 256 * 1024;
    QByteArray piece(std::min<qsizetype>(piece_size, qsizetype(expected) + 1), Qt::Uninitialized);
    qint64 total = 0;
    inflated result = inflated::damaged;
    for (;;) {
        if (stream.avail_in == 0 && input_left > 0) {
            const qsizetype take_in = std::min<qsizetype>(input_left, INT_MAX / 2);
            stream.next_in = const_cast<Bytef*>(input);
            stream.avail_in = static_cast<uInt>(take_in);
            input += take_in;
            input_left -= take_in;
        }
        stream.next_out = reinterpret_cast<Bytef*>(piece.data());
        stream.avail_out = static_cast<uInt>(piece.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;  // damaged, truncated (Z_BUF_ERROR) or needs a dictionary
        const qsizetype produced = piece.size() - static_cast<qsizetype>(stream.avail_out);
        total += produced;
        if (total > static_cast<qint64>(expected))
            break;
        if (produced > 0 && !take(piece.constData(), produced)) {
            result = inflated::stopped;
            break;
        }
        if (status == Z_STREAM_END) {
            // Bytes after the end of the stream are ignored.
            if (total == static_cast<qint64>(expected))
                result = inflated::whole;
            break;
        }
    }
    inflateEnd(&stream);
    return result;
}

bool uncompress_block(const QByteArray& block, QByteArray& xml)
{
    xml.clear();
    if (!is_container(block))
        return false;
    // Room for the claimed count, but never beyond what the stream's bytes
    // can inflate to (deflate packs at most about 1032 to 1), so a short
    // file with a lying count allocates little.
    const quint32 expected = qFromBigEndian<quint32>(block.constData());
    constexpr qint64 deflate_ratio_limit = 1032;
    QByteArray out;
    if (expected <= max_xml_size)
        out.reserve(static_cast<qsizetype>(
            std::min<qint64>(expected, qint64(block.size() - 4) * deflate_ratio_limit + 1024)));
    const inflated how = inflate_pieces(block, [&](const char* piece, qsizetype size) {
        out.append(piece, size);
        return true;
    });
    if (how != inflated::whole)
        return false;
    xml = out;
    return true;
}

namespace {

// Appends the stored form of the block bytes.
void append_stored(QByteArray& stored, const char* block, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const char c = block[i];
        const uchar b = static_cast<uchar>(c);
        if (b < 0x80) {
            stored.append(c);
        } else {
            stored.append(static_cast<char>(0xC0 | (b >> 6)));
            stored.append(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
}

}  // namespace

QByteArray stored_from_block(const QByteArray& block)
{
    QByteArray stored;
    stored.reserve(block.size() + block.size() / 4);
    append_stored(stored, block.constData(), block.size());
    return stored;
}

// The thread that compresses the pieces in the order they came, and the
// stored form of the zlib stream so far.  Its stream is deflated as
// compress_block's is (zlib's default level, window and memory), without a
// flush until the end.
struct block_writer::worker {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<QByteArray> pieces;  // taken, not yet compressed
    std::deque<QByteArray> spare;   // compressed, emptied for reuse
    bool finishing = false;
    bool failed = false;  // only after a zlib error (no memory)
    z_stream stream{};
    QByteArray stored;
    std::thread thread;

    worker()
    {
        failed = deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK || compression_fails;
        try {
            thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the pieces wait unread and finish()
            // fails the save instead of the program ending here.
            failed = true;
        }
    }
    ~worker()
    {
        stop();
        deflateEnd(&stream);
    }

    // Compresses what is left and ends the stream and the thread.
    void stop()
    {
        if (!thread.joinable())
            return;
        {
            const std::lock_guard<std::mutex> held(lock);
            finishing = true;
        }
        changed.notify_one();
        thread.join();
    }

    // Deflates the bytes (the last with Z_FINISH), appending the stored form
    // of what comes out.
    void deflate_piece(const QByteArray& text, int flush)
    {
        if (failed)
            return;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
        stream.avail_in = static_cast<uInt>(text.size());
        Bytef out[64 * 1024];
        for (;;) {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            const int status = deflate(&stream, flush);
            if (status == Z_STREAM_ERROR) {
                failed = true;
                return;
            }
            append_stored(stored, reinterpret_cast<const char*>(out),
                          static_cast<qsizetype>(sizeof out - stream.avail_out));
            if (flush == Z_FINISH ? status == Z_STREAM_END
                                  : stream.avail_in == 0 && stream.avail_out != 0)
                return;
        }
    }

    void run()
    {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            changed.wait(held, [this] { return finishing || !pieces.empty(); });
            if (pieces.empty())
                break;
            QByteArray text = std::move(pieces.front());
            pieces.pop_front();
            held.unlock();
            deflate_piece(text, Z_NO_FLUSH);
            text.resize(0);
            held.lock();
            spare.push_back(std::move(text));
        }
        held.unlock();
        deflate_piece(QByteArray(), Z_FINISH);
    }
};

block_writer::block_writer() = default;
block_writer::~block_writer() = default;

void block_writer::add(QByteArray& piece)
{
    if (piece.isEmpty())
        return;
    if (!worker_)
        worker_ = std::make_unique<worker>();
    size_ += piece.size();
    const qsizetype room = piece.capacity();
    QByteArray next;  // an emptied piece with its room, when there is one
    {
        const std::lock_guard<std::mutex> held(worker_->lock);
        worker_->pieces.push_back(std::move(piece));
        if (!worker_->spare.empty()) {
            next = std::move(worker_->spare.front());
            worker_->spare.pop_front();
        }
    }
    worker_->changed.notify_one();
    piece = std::move(next);
    if (piece.capacity() < room)
        piece.reserve(room);
}

qint64 block_writer::size() const { return size_; }

QByteArray block_writer::finish()
{
    const quint32 count = static_cast<quint32>(size_);
    const char head[4] = {char(count >> 24), char(count >> 16), char(count >> 8), char(count)};
    QByteArray stored;
    if (!worker_) {
        append_stored(stored, head, 4);  // an empty text: the count alone
        return stored;
    }
    const std::unique_ptr<worker> done = std::move(worker_);
    done->stop();
    if (done->failed)
        return QByteArray();
    stored.reserve(8 + done->stored.size());
    append_stored(stored, head, 4);
    stored.append(done->stored);
    return stored;
}

namespace {

// The block of a stored file that holds only what stored_from_block writes
// (ASCII bytes and the two-byte forms of 0x80..0xFF); false for any other.
bool block_from_plain_stored(const QByteArray& stored, QByteArray& block)
{
    block.resize(stored.size());
    const auto* in = reinterpret_cast<const uchar*>(stored.constData());
    const uchar* const end = in + stored.size();
    char* out = block.data();
    while (in != end) {
        const uchar b = *in++;
        if (b < 0x80) {
            *out++ = static_cast<char>(b);
        } else if ((b == 0xC2 || b == 0xC3) && in != end && (*in & 0xC0) == 0x80) {
            *out++ = static_cast<char>(((b & 0x03) << 6) | (*in++ & 0x3F));
        } else {
            return false;
        }
    }
    block.resize(out - block.constData());
    return true;
}

}  // namespace

QByteArray block_from_stored(const QByteArray& stored)
{
    QByteArray plain;
    if (block_from_plain_stored(stored, plain))
        return plain;
    // Decoded as a UTF-8 text stream would decode it: an initial byte-order
    // mark is skipped and a malformed sequence becomes the replacement
    // character, which then turns into "?" like every code above 255.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(stored);
    QByteArray block(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        block[i] = u < 256 ? static_cast<char>(u) : '?';
    }
    return block;
}

namespace {

// The first steps of both reads: the stored file through
// program_file::read_whole and its block.
read_result read_stored_block(QFile& file, QByteArray& block, QString* reason)
{
    block.clear();
    QByteArray stored;
    QString why;
    const program_file::read_result read = program_file::read_whole(file, stored, why);
    if (reason != nullptr)
        *reason = why;
    if (read == program_file::read_result::cannot_open)
        return read_result::cannot_open;
    if (read == program_file::read_result::refused)
        return read_result::not_container;
    block = block_from_stored(stored);
    return read_result::ok;
}

// The messages of a load for what a read gave; true when it read the file.
bool report_read(read_result result, const QFile& file, const QString& reason, QWidget* parent,
                 bool silent_when_foreign)
{
    switch (result) {
    case read_result::ok: return true;
    case read_result::cannot_open:
        prompt::message_box(
            parent, QMessageBox::Warning, QCoreApplication::translate("xml_sax_handler", "Error"),
            QCoreApplication::translate("xml_sax_handler", "Cannot read file %1:\n%2.")
                .arg(file.fileName(), reason));
        return false;
    case read_result::not_container:
        if (!silent_when_foreign) {
            prompt::message_box(
                parent, QMessageBox::Warning,
                QCoreApplication::translate("xml_sax_handler", "Error"),
                QCoreApplication::translate("xml_sax_handler", "The file %1 is not an Tarnix file.")
                    .arg(file.fileName()));
        }
        return false;
    }
    return false;
}

}  // namespace

read_result read_file(QFile& file, QByteArray& xml, QString* reason)
{
    xml.clear();
    QByteArray raw;
    const read_result read = read_stored_block(file, raw, reason);
    if (read != read_result::ok)
        return read;
    const bool ok = uncompress_block(raw, xml);
    return ok ? read_result::ok : read_result::not_container;
}

read_result read_block(QFile& file, QByteArray& block, QString* reason)
{
    const read_result read = read_stored_block(file, block, reason);
    if (read != read_result::ok)
        return read;
    const auto ignore = [](const char*, qsizetype) { return true; };
    if (inflate_pieces(block, ignore) == inflated::whole)
        return read_result::ok;
    block.clear();
    return read_result::not_container;
}

bool load_file(QFile& file, QByteArray& xml, QWidget* parent, bool silent_when_foreign)
{
    QString reason;
    const read_result read = read_file(file, xml, &reason);
    return report_read(read, file, reason, parent, silent_when_foreign);
}

bool load_block(QFile& file, QByteArray& block, QWidget* parent)
{
    QString reason;
    const read_result read = read_block(file, block, &reason);
    return report_read(read, file, reason, parent, false);
}

namespace {

// The reason a save gives for a text that could not be compressed.
QString not_compressed_reason()
{
    return QCoreApplication::translate("xml_writer", "The text could not be compressed");
}

// A text of more than max_xml_size bytes is not written: true after the
// message, xml emptied.
bool refused_as_too_large(QWidget* parent, const QString& path, qint64 size, QByteArray& xml)
{
    if (size <= static_cast<qint64>(max_xml_size))
        return false;
    xml.clear();
    checked_save::report_failure(
        parent, path,
        QCoreApplication::translate("xml_writer", "The file would be too large to be read again"));
    return true;
}

}  // namespace

bool save(QWidget* parent, const QString& path, QByteArray& xml)
{
    if (refused_as_too_large(parent, path, xml.size(), xml))
        return false;
    const QByteArray block = compress_block(xml);
    xml.clear();
    if (block.isEmpty()) {
        checked_save::report_failure(parent, path, not_compressed_reason());
        return false;
    }
    return checked_save::save_file(parent, path, stored_from_block(block));
}

bool save(QWidget* parent, const QString& path, block_writer& pieces, QByteArray& xml)
{
    if (refused_as_too_large(parent, path, pieces.size() + xml.size(), xml))
        return false;
    pieces.add(xml);
    xml.clear();
    const QByteArray stored = pieces.finish();
    if (stored.isEmpty()) {
        checked_save::report_failure(parent, path, not_compressed_reason());
        return false;
    }
    return checked_save::save_file(parent, path, stored);
}

}  // namespace container

namespace xml_form {

QString declaration_body() { return QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"); }

QString doctype_body(const QString& root_element)
{
    return QStringLiteral("!DOCTYPE ") + root_element;
}

void append_line(QByteArray& output, int depth, const QString& body)
{
    append_tag_start(output, depth);
    output.append(body.toUtf8());
    output.append(">\n");
}

void append_tag_start(QByteArray& output, int depth)
{
    output.append(2 * std::max(depth, 0), ' ');
    output.append('<');
}

namespace {

char* put(char* at, const char* text, int length)
{
    std::memcpy(at, text, static_cast<size_t>(length));
    return at + length;
}

// Latin-1 characters (uchar) or UTF-16 code units (char16_t).
template <typename Unit>
void append_escaped_units(QByteArray& output, const Unit* units, qsizetype n)
{
    if (n <= 0)
        return;
    // No unit takes more than six bytes ("&quot;"; a UTF-8 sequence takes
    // at most three per unit).
    const qsizetype start = output.size();
    output.resize(start + 6 * n);
    char* at = output.data() + start;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = units[i];
        if (u < 0x80) {
            switch (u) {
            case '&': at = put(at, "&amp;", 5); continue;
            case '<': at = put(at, "&lt;", 4); continue;
            case '>': at = put(at, "&gt;", 4); continue;
            case '"': at = put(at, "&quot;", 6); continue;
            case '\t': at = put(at, "&#9;", 4); continue;
            case '\n': at = put(at, "&#10;", 5); continue;
            case '\r': at = put(at, "&#13;", 5); continue;
            default: break;
            }
            if (u >= 0x20)
                *at++ = static_cast<char>(u);
            // else: not an XML character; a file holding it could not be read
            continue;
        }
        if (u < 0x800) {
            *at++ = static_cast<char>(0xC0 | (u >> 6));
            *at++ = static_cast<char>(0x80 | (u & 0x3F));
            continue;
        }
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
                const char32_t c = QChar::surrogateToUcs4(u, units[++i]);
                *at++ = static_cast<char>(0xF0 | (c >> 18));
                *at++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *at++ = static_cast<char>(0x80 | (c & 0x3F));
            }
            continue;
        }
        if (QChar::isLowSurrogate(u) || u == 0xFFFE || u == 0xFFFF)
            continue;  // unpaired, or not an XML character
        *at++ = static_cast<char>(0xE0 | (u >> 12));
        *at++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *at++ = static_cast<char>(0x80 | (u & 0x3F));
    }
    output.resize(at - output.constData());
}

}  // namespace

void append_escaped(QByteArray& output, QStringView text)
{
    append_escaped_units(output, text.utf16(), text.size());
}

void append_escaped(QByteArray& output, QLatin1String text)
{
    append_escaped_units(output, reinterpret_cast<const uchar*>(text.data()), text.size());
}

void append_number(QByteArray& output, qint64 value)
{
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    output.append(digits, end.ptr - digits);
}

namespace {

void append_attribute_name(QByteArray& output, QLatin1String name)
{
    output.append(' ');
    output.append(name.data(), name.size());
    output.append("=\"", 2);
}

}  // namespace

void append_attribute(QByteArray& output, QLatin1String name, QStringView value)
{
    append_attribute_name(output, name);
    append_escaped(output, value);
    output.append('"');
}

void append_attribute(QByteArray& output, QLatin1String name, qint64 value)
{
    append_attribute_name(output, name);
    append_number(output, value);
    output.append('"');
}

bool append_points(QByteArray& output, const QPoint* points, qsizetype count)
{
    bool inside = true;
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            output.append(',');
        append_number(output, points[i].x());
        output.append(',');
        append_number(output, points[i].y());
        inside &= in_scene(points[i]);
    }
    return inside;
}

bool append_points_attribute(QByteArray& output, QLatin1String name, const QPoint* points,
                             qsizetype count)
{
    append_attribute_name(output, name);
    const bool inside = append_points(output, points, count);
    output.append('"');
    return inside;
}

QString quote_attribute(const QString& text)
{
    QByteArray quoted;
    quoted.reserve(text.size() + 2);
    quoted.append('"');
    append_escaped(quoted, text);
    quoted.append('"');
    return QString::fromUtf8(quoted);
}

QString quote_int(qint64 value)
{
    return QLatin1Char('"') + QString::number(value) + QLatin1Char('"');
}

}  // namespace xml_form
