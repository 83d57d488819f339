#include "fileio/container.h"

#include "fileio/checked_save.h"
#include "fileio/program_file.h"
#include "model/prompt.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <zlib.h>

namespace container {

QByteArray compress_block(const QByteArray& xml)
{
    // qCompress writes exactly this form: the big-endian count, then a zlib
    // stream at the default level; an empty text gives the count alone.
    return qCompress(xml, -1);
}

bool is_container(const QByteArray& block)
{
    return block.size() >= 6 && static_cast<uchar>(block.at(4)) == 0x78
        && static_cast<uchar>(block.at(5)) == 0x9C;
}

bool uncompress_block(const QByteArray& block, QByteArray& xml)
{
    xml.clear();
    if (!is_container(block))
        return false;
    const uchar* data = reinterpret_cast<const uchar*>(block.constData());
    const quint32 expected = qFromBigEndian<quint32>(data);
    if (expected == 0 || expected > max_xml_size)
        return false;

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;

    // The claimed count is only an upper bound here: the output grows with
    // what the stream yields, and a stream that yields more or less than the
    // count is refused.  The stream inflates straight into the output,
    // which starts at the count, but never beyond what the stream's bytes
    // can inflate to (deflate packs at most about 1032 to 1), so a short
    // file with a lying count allocates little; it doubles only as the
    // stream fills it.  One byte more than the count shows a stream that
    // yields too much.
    const uchar* input = data + 4;
    qsizetype input_left = block.size() - 4;
    constexpr qint64 deflate_ratio_limit = 1032;
    const qsizetype limit = static_cast<qsizetype>(expected) + 1;
    QByteArray out(static_cast<qsizetype>(
                       std::min<qint64>(limit, qint64(input_left) * deflate_ratio_limit + 1024)),
                   Qt::Uninitialized);
    qsizetype filled = 0;
    bool ok = false;
    for (;;) {
        if (stream.avail_in == 0 && input_left > 0) {
            const qsizetype take = std::min<qsizetype>(input_left, INT_MAX / 2);
            stream.next_in = const_cast<Bytef*>(input);
            stream.avail_in = static_cast<uInt>(take);
            input += take;
            input_left -= take;
        }
        if (filled == out.size())
            out.resize(std::min<qsizetype>(limit, 2 * out.size()));
        const qsizetype room = std::min<qsizetype>(out.size() - filled, INT_MAX / 2);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + filled);
        stream.avail_out = static_cast<uInt>(room);
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;  // damaged, truncated (Z_BUF_ERROR) or needs a dictionary
        filled += room - static_cast<qsizetype>(stream.avail_out);
        if (filled > static_cast<qsizetype>(expected))
            break;
        if (status == Z_STREAM_END) {
            // Bytes after the end of the stream are ignored.
            ok = filled == static_cast<qsizetype>(expected);
            break;
        }
    }
    inflateEnd(&stream);
    if (ok) {
        out.resize(filled);
        xml = out;
    }
    return ok;
}

QByteArray stored_from_block(const QByteArray& block)
{
    QByteArray stored;
    stored.reserve(block.size() + block.size() / 4);
    for (char c : block) {
        const uchar b = static_cast<uchar>(c);
        if (b < 0x80) {
            stored.append(c);
        } else {
            stored.append(static_cast<char>(0xC0 | (b >> 6)));
            stored.append(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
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

} // namespace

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

read_result read_file(QFile& file, QByteArray& xml, QString* reason)
{
    xml.clear();
    QByteArray stored;
    QString why;
    const program_file::read_result read = program_file::read_whole(file, stored, why);
    if (reason != nullptr)
        *reason = why;
    if (read == program_file::read_result::cannot_open)
        return read_result::cannot_open;
    if (read == program_file::read_result::refused)
        return read_result::not_container;
    const QByteArray raw = block_from_stored(stored);
    stored.clear();
    const bool ok = uncompress_block(raw, xml);
    return ok ? read_result::ok : read_result::not_container;
}

bool load_file(QFile& file, QByteArray& xml, QWidget* parent, bool silent_when_foreign)
{
    QString reason;
    switch (read_file(file, xml, &reason)) {
    case read_result::ok:
        return true;
    case read_result::cannot_open:
        prompt::message_box(parent, QMessageBox::Warning,
                            QCoreApplication::translate("xml_sax_handler", "Error"),
                            QCoreApplication::translate("xml_sax_handler",
                                                        "Cannot read file %1:\n%2.")
                                .arg(file.fileName(), reason));
        return false;
    case read_result::not_container:
        if (!silent_when_foreign) {
            prompt::message_box(parent, QMessageBox::Warning,
                                QCoreApplication::translate("xml_sax_handler", "Error"),
                                QCoreApplication::translate("xml_sax_handler",
                                                            "The file %1 is not an Tarnix file.")
                                    .arg(file.fileName()));
        }
        return false;
    }
    return false;
}

bool save(QWidget* parent, const QString& path, QByteArray& xml)
{
    if (xml.size() > static_cast<qsizetype>(max_xml_size)) {
        xml.clear();
        checked_save::report_failure(
            parent, path,
            QCoreApplication::translate("xml_writer", "The file would be too large to be read again"));
        return false;
    }
    const QByteArray stored = stored_from_block(compress_block(xml));
    xml.clear();
    return checked_save::save_file(parent, path, stored);
}

} // namespace container

namespace xml_form {

QString declaration_body()
{
    return QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?");
}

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

} // namespace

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

} // namespace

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

void append_points(QByteArray& output, const QPoint* points, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            output.append(',');
        append_number(output, points[i].x());
        output.append(',');
        append_number(output, points[i].y());
    }
}

void append_points_attribute(QByteArray& output, QLatin1String name, const QPoint* points,
                             qsizetype count)
{
    append_attribute_name(output, name);
    append_points(output, points, count);
    output.append('"');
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

} // namespace xml_form
