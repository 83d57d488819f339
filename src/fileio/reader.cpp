#include "fileio/reader.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "fileio/codecs.h"
#include "fileio/container.h"
#include "fileio/format.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextEdit>

#include <cstring>

read_target_state read_target;

namespace {

QString reader_tr(const char* text) { return QCoreApplication::translate("xml_sax_handler", text); }

// object_type code of an element name, -1 for a name that is no object.
// Only the names of the same length are compared (at most three).
int object_type_of_element(QStringView name)
{
    constexpr int longest = 16;
    struct by_length {
        QString names[longest + 1][object_type::count];
        int types[longest + 1][object_type::count];
        int count[longest + 1] = {};
    };
    static const by_length table = [] {
        by_length t;
        for (int type = 0; type < object_type::count; ++type) {
            const QString element = object_element_name(type);
            const int length = static_cast<int>(element.size());
            Q_ASSERT(length <= longest);
            t.names[length][t.count[length]] = element;
            t.types[length][t.count[length]++] = type;
        }
        return t;
    }();
    if (name.size() > longest)
        return -1;
    const int length = static_cast<int>(name.size());
    for (int i = 0; i < table.count[length]; ++i) {
        if (name == table.names[length][i])
            return table.types[length][i];
    }
    return -1;
}

// The name start characters and name characters of XML 1.0.
bool xml_name_start(char32_t c)
{
    return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z')
           || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
           || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF)
           || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F)
           || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
           || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0xEFFFF);
}

bool xml_name_char(char32_t c)
{
    return xml_name_start(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7
           || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The toolkit's parser lets attribute names through that XML forbids ("f@o",
// "$x", a NUL byte inside the name); the reader would then miss the
// attribute and read the element without it.
bool valid_xml_name(QStringView name)
{
    if (name.isEmpty())
        return false;
    // Names of ASCII letters, digits, "_" , "-", "." and ":" (every name of
    // the format) are judged without the general walk.
    auto ascii_name_char = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
               || c == u'_' || c == u'-' || c == u'.' || c == u':';
    };
    const char16_t lead = name[0].unicode();
    if ((lead >= u'a' && lead <= u'z') || (lead >= u'A' && lead <= u'Z') || lead == u'_'
        || lead == u':') {
        qsizetype i = 1;
        while (i < name.size() && ascii_name_char(name[i].unicode()))
            ++i;
        if (i == name.size())
            return true;
    }
    // Walked in place (no copy per attribute): a surrogate pair is one code
    // point, a lone surrogate the replacement character.
    bool first = true;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        if (!(first ? xml_name_start(c) : xml_name_char(c)))
            return false;
        first = false;
    }
    return true;
}

// A name for a message: control characters as \xNN.
QString printable_name(QStringView name)
{
    QString out;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// The first attribute of that name, null when there is none (one walk where
// hasAttribute and value would take two).
const QXmlStreamAttribute* find_attribute(const QXmlStreamAttributes& attributes,
                                          const QString& name)
{
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.qualifiedName() == name)
            return &attribute;
    }
    return nullptr;
}

QString attribute_text(const QXmlStreamAttributes& attributes, const char* name)
{
    return attributes.value(QLatin1String(name)).toString();
}

}  // namespace

namespace xml_feed {
namespace {

bool ascii_only(const char* text, qsizetype size)
{
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, text + i, 8);
        if ((word & 0x8080808080808080ULL) != 0)
            return false;
    }
    for (; i < size; ++i) {
        if (static_cast<uchar>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

// The end of the line that starts at start: its line feed, or the end of
// the text.
qsizetype line_end(const char* data, qsizetype size, qsizetype start)
{
    const void* feed = std::memchr(data + start, '\n', size_t(size - start));
    return feed != nullptr ? static_cast<const char*>(feed) - data : size;
}

enum class pumped : quint8 { more, finished, refused, malformed };

// Hands the parser's tags to the sink until the parser wants more text or
// the read stops; elements counts the tags handed.
pumped pump(QXmlStreamReader& parser, sink& receiver, qint64& elements)
{
    for (;;) {
        switch (parser.readNext()) {
        case QXmlStreamReader::Invalid:
            if (parser.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                return pumped::more;
            return pumped::malformed;
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::EndElement:
            ++elements;
            if (!receiver.element(parser))
                return pumped::refused;
            break;
        case QXmlStreamReader::EndDocument: return pumped::more;
        default: break;
        }
        if (receiver.finished())
            return pumped::finished;
    }
}

// The line a parser fed one line at a time, each as a QString, is being fed
// when it hands out its tag number `element` (from 1) or meets an error,
// whichever comes first; the last line when neither happens.  Run only once
// a read has stopped, to place its error.
qint32 line_fed_at(const QByteArray& xml, qint64 element)
{
    QXmlStreamReader parser;
    parser.setNamespaceProcessing(false);
    const char* data = xml.constData();
    const qsizetype size = xml.size();
    qint32 line = 0;
    qint64 elements = 0;
    for (qsizetype start = 0; start < size;) {
        const qsizetype end = line_end(data, size, start);
        ++line;
        parser.addData(QString::fromUtf8(data + start, end - start));
        for (bool more = true; more;) {
            switch (parser.readNext()) {
            case QXmlStreamReader::Invalid:
                if (parser.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                    return line;
                more = false;
                break;
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
                if (++elements == element)
                    return line;
                break;
            case QXmlStreamReader::EndDocument: more = false; break;
            default: break;
            }
        }
        start = end + 1;
    }
    return line;
}

}  // namespace

feeder::feeder(QXmlStreamReader& parser, sink& receiver, qsizetype piece_size)
    : parser_(parser), receiver_(receiver), piece_size_(piece_size)
{
    parser_.clear();
    // Elements are known by their qualified names; a colon in a name is no
    // namespace prefix here.
    parser_.setNamespaceProcessing(false);
    // Text handed over as a QString fixes the decoder to UTF-8; the bytes
    // below are what such text turns into.
    parser_.addData(QString());
    piece_.reserve(piece_size_ + 256);
}

// Each piece ends at a line end.  It may take in several lines: the parser
// reads them as it would one by one, except that a line of character data
// ending in ']' would be read as the end of a run of text, after which "]]>"
// across the line end goes unnoticed; such line ends end their piece too.
// The last line ends its piece in finish.
bool feeder::take(const char* data, qsizetype size)
{
    while (!stopped_ && size > 0) {
        const void* feed = std::memchr(data, '\n', size_t(size));
        if (feed == nullptr) {
            carry_.append(data, size);
            return true;
        }
        const qsizetype length = static_cast<const char*>(feed) - data;
        if (carry_.isEmpty()) {
            add_line(data, length);
        } else {
            carry_.append(data, length);
            add_line(carry_.constData(), carry_.size());
            carry_.clear();
        }
        data += length + 1;
        size -= length + 1;
        if (piece_.size() >= piece_size_ || last_ == ']')
            hand_over();
    }
    return !stopped_;
}

void feeder::add_line(const char* line, qsizetype length)
{
    ++lines_;
    pending_ = true;
    if (ascii_only(line, length))
        piece_.append(line, length);
    else
        piece_.append(QString::fromUtf8(line, length).toUtf8());
    if (!piece_.isEmpty())
        last_ = piece_.back();
}

void feeder::hand_over()
{
    parser_.addData(piece_);
    piece_.clear();
    pending_ = false;
    switch (pump(parser_, receiver_, elements_)) {
    case pumped::more: return;
    case pumped::finished: stop_ = {outcome::finished, 0, QString()}; break;
    case pumped::refused: stop_ = {outcome::refused, 0, QString()}; break;
    case pumped::malformed:
        // Placed on the tag that would have come next.
        ++elements_;
        stop_ = {outcome::malformed, 0, parser_.errorString()};
        break;
    }
    stopped_ = true;
}

result feeder::finish(const std::function<QByteArray()>& whole_text)
{
    if (!stopped_) {
        if (!carry_.isEmpty()) {
            add_line(carry_.constData(), carry_.size());
            carry_.clear();
        }
        if (pending_)
            hand_over();
    }
    if (!stopped_) {
        return {outcome::ended, lines_,
                parser_.error() == QXmlStreamReader::NoError ? QString() : parser_.errorString()};
    }
    if (stop_.how != outcome::finished)
        stop_.line = line_fed_at(whole_text(), elements_);
    return stop_;
}

result read(const QByteArray& xml, QXmlStreamReader& parser, sink& receiver, qsizetype piece_size)
{
    feeder feed(parser, receiver, piece_size);
    feed.take(xml.constData(), xml.size());
    return feed.finish([&] { return xml; });
}

}  // namespace xml_feed

QString alias_to_name(const QString& alias) { return alias + QLatin1String("***"); }

xml_sax_handler::xml_sax_handler() = default;

xml_sax_handler::~xml_sax_handler()
{
    // Only a handler driven through its callbacks alone still holds objects.
    insert_held_objects();
    file.close();
}

bool xml_sax_handler::load_compressed_file()
{
    return container::load_file(file, xml_buffer, main_window);
}

bool xml_sax_handler::load_into_editor(const QString& file_name, QTextEdit* editor)
{
    file.setFileName(file_name);
    if (!load_compressed_file()) {
        file.close();
        return false;
    }
    editor->clear();
    editor->setPlainText(QString::fromUtf8(xml_buffer));
    xml_buffer.clear();
    file.close();
    return true;
}

bool xml_sax_handler::parse_file(const QString& file_name, int read_mode)
{
    mode = read_mode == 0 ? 0 : 1;
    file.setFileName(file_name);
    QByteArray block;
    if (!container::load_block(file, block, main_window)) {
        file.close();
        return false;
    }

    root_seen = 0;
    root_closed = false;
    root_file_type = 0;
    parts_read = 0;
    board_read = false;
    open_elements.clear();
    error_text.clear();
    attribute_error.clear();
    line_counter = 0;
    held_objects.clear();
    held_scene = nullptr;
    shared_texts.clear();

    // The handler's side of the read.
    struct handler_sink final : xml_feed::sink {
        explicit handler_sink(xml_sax_handler& h) : handler(h) {}
        bool element(QXmlStreamReader& reader) override
        {
            if (reader.tokenType() == QXmlStreamReader::StartElement)
                return handler.startElement(reader.qualifiedName(), reader.attributes());
            return handler.endElement(reader.qualifiedName());
        }
        bool finished() const override { return handler.root_closed; }
        xml_sax_handler& handler;
    } receiver(*this);

    // The text is inflated piece by piece as the parser reads it: a large
    // project never holds its whole XML text beside the records it builds.
    xml_feed::feeder feed(parser, receiver);
    container::inflate_pieces(
        block, [&](const char* piece, qsizetype size) { return feed.take(piece, size); });
    const xml_feed::result fed = feed.finish([&] {
        QByteArray xml;
        container::uncompress_block(block, xml);
        return xml;
    });
    block.clear();
    // Whatever stopped the read, its objects are in their documents (which
    // a failed open then closes with them) before the message shows.
    insert_held_objects();
    file.close();
    line_counter = fed.line;
    switch (fed.how) {
    case xml_feed::outcome::finished: break;
    case xml_feed::outcome::refused: fatalError(QString()); break;
    case xml_feed::outcome::malformed: fatalError(fed.parser_message); break;
    case xml_feed::outcome::ended:
        // A text that ends before its root element does is a parse error.
        fatalError(fed.parser_message.isEmpty() ? reader_tr("Premature end of document.")
                                                : fed.parser_message);
        break;
    }
    xml_buffer.clear();
    parser.clear();
    shared_texts = QSet<QString>();

    if (error_text.isEmpty())
        return true;
    if (mode == 0 && main_window != nullptr)
        main_window->close_all_documents();
    return false;
}

QString xml_sax_handler::errorString() const { return error_text; }

bool xml_sax_handler::fatalError(const QString& parser_message)
{
    if (error_text.isEmpty())
        error_text = parser_message.isEmpty() ? reader_tr("Unknown error") : parser_message;
    prompt::message_box(main_window, QMessageBox::Warning, reader_tr("Error"),
                        reader_tr("File %1\nParse error at line %2 in XML data:\n%3")
                            .arg(file.fileName())
                            .arg(line_counter)
                            .arg(error_text));
    return false;
}

bool xml_sax_handler::error_unexpected(const QString& name)
{
    error_text = reader_tr("Unexpected %1").arg(name);
    return false;
}

bool xml_sax_handler::error_wrong_value(const QString& text)
{
    error_text = reader_tr("Wrong attribute value (%1).").arg(text);
    return false;
}

bool xml_sax_handler::check_attribute_error()
{
    if (attribute_error.flag)
        return error_wrong_value(attribute_error.text);
    return true;
}

bool xml_sax_handler::startElement(QStringView qualified_name,
                                   const QXmlStreamAttributes& attributes)
{
    static const QLatin1String document_tag(file_format::document_element);
    static const QLatin1String symbol_tag(file_format::symbol_element);
    static const QLatin1String footprint_tag(file_format::footprint_element);
    static const QLatin1String node_tag(file_format::node_element);
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (!valid_xml_name(attribute.qualifiedName())) {
            error_text = reader_tr("Invalid attribute name (%1).")
                             .arg(printable_name(attribute.qualifiedName()));
            return false;
        }
    }
    if (!root_seen)
        return start_root(qualified_name, attributes);
    if (open_elements.isEmpty())
        return error_unexpected(qualified_name.toString());

    // Each element only where the format puts it.
    const place parent = open_elements.last();
    if (qualified_name == document_tag) {
        if (parent != place::project_root)
            return error_unexpected(qualified_name.toString());
        return start_document(attributes);
    }
    if (qualified_name == symbol_tag || qualified_name == footprint_tag) {
        const bool allowed =
            parent == place::drawing_document || (parent == place::library_root && parts_read == 0);
        if (!allowed)
            return error_unexpected(qualified_name.toString());
        return start_part(qualified_name, attributes);
    }
    if (qualified_name == node_tag) {
        if (parent != place::drawing_document && parent != place::library_part)
            return error_unexpected(qualified_name.toString());
        return start_node(attributes);
    }
    const int type = object_type_of_element(qualified_name);
    if (type < 0)
        return error_unexpected(qualified_name.toString());
    if (parent != place::drawing_document && parent != place::project_part
        && parent != place::library_part)
        return error_unexpected(qualified_name.toString());
    return start_object(type, attributes);
}

bool xml_sax_handler::start_root(QStringView name, const QXmlStreamAttributes& attributes)
{
    read_target.clear();
    const int type = file_format::file_type_of_root(name.toString());
    // A library load reads symbol and footprint files only: the documents of
    // a project would land in the main window in the middle of a preview.
    if (type == 0 || (mode == 1 && type == file_format::project_file))
        return error_unexpected(name.toString());
    attribute_text(attributes, file_format::attr_name::version);  // not compared
    root_seen = 1;
    root_file_type = type;
    open_elements.append(type == file_format::project_file ? place::project_root
                                                           : place::library_root);
    if (mode == 1)
        return true;

    if (type == file_format::project_file) {
        file_type = file_format::project_file;
        for (int row = 0; row < settings_count; ++row) {
            file_format::settings_from_attribute(
                row, attributes.value(settings_table[row].key).toString());
        }
        settings_to_style();
    } else {
        file_type = type;
        settings_load();
        settings_to_style();
    }
    return check_attribute_error();
}

bool xml_sax_handler::start_document(const QXmlStreamAttributes& attributes)
{
    using namespace file_format;
    const QString name = attribute_text(attributes, attr_name::name);
    const QString type = attribute_text(attributes, attr_name::type);
    const int kind = document_kind_of_type(type);
    if (kind < 0)
        return error_wrong_value(QLatin1String("type=") + type);
    // A project has at most one board.
    if (kind == board_document && board_read)
        return error_unexpected(QLatin1String(document_element));
    if (main_window == nullptr)
        return error_unexpected(QLatin1String(document_element));

    main_window->add_document(kind, name);

    if (kind == text_document) {
        if (current_text_edit == nullptr)
            return error_unexpected(QLatin1String(document_element));
        current_text_edit->setHtml(attribute_text(attributes, attr_name::html));
        open_elements.append(place::text_document);
        return check_attribute_error();
    }

    if (current_view == nullptr || current_scene == nullptr)
        return error_unexpected(QLatin1String(document_element));
    read_target.view = current_view;
    read_target.scene = current_scene;
    open_elements.append(place::drawing_document);
    if (kind == board_document)
        board_read = true;

    myGraphicsView* view = current_view;
    if (file_type == project_file) {
        if (kind == sheet_document) {
            auto size_of = [&attributes](const char* key) {
                const QString attribute = QLatin1String(key);
                return attributes.hasAttribute(attribute)
                           ? parse_size(attributes.value(attribute).toString(), attribute)
                           : 0;
            };
            view->page_width = size_of(attr_name::pagewidth);
            view->page_height = size_of(attr_name::pageheight);
            const std::pair<object_data*, const char*> titles[] = {
                {view->title_organization, attr_name::organization},
                {view->title_title, attr_name::title},
                {view->title_doc_number, attr_name::docnum},
                {view->title_revision, attr_name::rev},
                {view->title_date, attr_name::date},
            };
            for (const auto& [title, key] : titles) {
                if (title == nullptr)
                    continue;
                title->text = attribute_text(attributes, key);
                update_object_geometry(title);
            }
        } else {
            view->origin = parse_point(attribute_text(attributes, attr_name::origin),
                                       QLatin1String(attr_name::origin));
        }
    }
    return check_attribute_error();
}

bool xml_sax_handler::start_part(QStringView name, const QXmlStreamAttributes& attributes)
{
    using namespace file_format;
    const bool in_project = open_elements.last() == place::drawing_document;
    component_data* component = nullptr;

    if (mode == 1) {
        if (current_view == nullptr || current_scene == nullptr)
            return error_unexpected(name.toString());
        read_target.view = current_view;
        read_target.scene = current_scene;
        component = new component_data;
        read_target.view->components.append(component);
    } else if (in_project) {
        component = new component_data;
        read_target.view->components.append(component);
    } else {
        // The part of a symbol or footprint file opened: its document.
        if (main_window == nullptr)
            return error_unexpected(name.toString());
        main_window->add_document(root_file_type == symbol_file ? sheet_document : board_document,
                                  attribute_text(attributes, attr_name::name));
        if (current_view == nullptr || current_scene == nullptr
            || current_view->edited_component == nullptr)
            return error_unexpected(name.toString());
        read_target.view = current_view;
        read_target.scene = current_scene;
        component = current_view->edited_component;
    }
    read_target.component = component;
    ++parts_read;
    open_elements.append(in_project ? place::project_part : place::library_part);

    const bool schematic = read_target.view->is_schematic != 0;
    for (const part_attribute_entry& entry : part_attributes(schematic)) {
        switch (entry.attribute) {
        case part_attribute::name:
        case part_attribute::value:
        case part_attribute::anchorpoint: continue;  // below, by the kind of read
        default: break;
        }
        if (presence_holds(entry.when, schematic, file_type)) {
            decode_part_attribute(component, entry.attribute,
                                  attributes.value(part_attribute_name(entry.attribute)));
        }
    }

    if (mode == 1) {
        component->name = alias_to_name(component->alias);
        component->value = QFileInfo(file.fileName()).completeBaseName();
    } else if (in_project) {
        for (part_attribute attribute :
             {part_attribute::name, part_attribute::value, part_attribute::anchorpoint}) {
            decode_part_attribute(component, attribute,
                                  attributes.value(part_attribute_name(attribute)));
        }
    } else {
        component->name = alias_to_name(component->alias);
        if (schematic)
            component->value = QStringLiteral("Value");
    }
    // Designators are told apart; the rest mostly repeats.
    for (QString* text : {&component->alias, &component->value, &component->footprintlink,
                          &component->devices, &component->ungatedpins})
        share_text(*text);
    return check_attribute_error();
}

void xml_sax_handler::share_text(QString& text)
{
    if (text.isEmpty())
        return;
    const auto found = shared_texts.constFind(text);
    if (found != shared_texts.cend())
        text = *found;
    else
        shared_texts.insert(text);
}

bool xml_sax_handler::start_node(const QXmlStreamAttributes& attributes)
{
    using namespace file_format;
    static const QString point_name = QLatin1String(attr_name::point);
    node_data* node = read_target.view->new_node();
    const QXmlStreamAttribute* point = find_attribute(attributes, point_name);
    set_node_point(node, parse_point(point ? point->value() : QStringView(), point_name));
    read_target.view->append_node(node);
    open_elements.append(place::leaf);
    return check_attribute_error();
}

bool xml_sax_handler::start_object(int type, const QXmlStreamAttributes& attributes)
{
    using namespace file_format;
    myGraphicsView* view = read_target.view;
    object_context context;
    context.schematic = view->is_schematic != 0;
    context.file_type = file_type;
    context.nodes = &view->nodes();

    auto* object = new object_data(static_cast<quint8>(type));
    for (const object_attribute_entry& entry : object_attributes(type)) {
        if (!attribute_present_in(entry.when, context))
            continue;
        const QXmlStreamAttribute* found =
            find_attribute(attributes, attribute_name(entry.attribute));
        decode_object_attribute(object, entry.attribute, found ? found->value() : QStringView(),
                                found != nullptr, context);
    }
    if (!object_nodes_complete(object)) {
        // Nothing can be drawn or connected without its nodes; the bad node
        // number is the error.
        delete object;
        if (!attribute_error.flag)
            attribute_error.record(object_element_name(type));
        return check_attribute_error();
    }
    if (object->text.is_held())
        share_text(object->text.edit());
    read_target.object = object;
    finish_read_object(object, context);
    place_held(object, file_type == project_file ? read_target.component : nullptr);
    open_elements.append(place::leaf);
    return check_attribute_error();
}

bool xml_sax_handler::endElement(QStringView qualified_name)
{
    if (open_elements.isEmpty())
        return true;
    switch (open_elements.takeLast()) {
    case place::drawing_document:
        insert_held_objects();
        if (current_view != nullptr)
            current_view->zoom_to_all();
        break;
    case place::text_document: break;
    case place::project_part: read_target.component = nullptr; break;
    case place::library_part:
        read_target.component = nullptr;
        insert_held_objects();
        if (current_view != nullptr)
            current_view->zoom_to_all();
        break;
    case place::project_root:
    case place::library_root:
        root_closed = true;
        insert_held_objects();
        // A symbol or footprint file holds exactly one part.
        if (root_file_type != file_format::project_file && parts_read == 0)
            return error_unexpected(QLatin1Char('/') + qualified_name.toString());
        end_root(qualified_name.toString());
        break;
    case place::leaf: read_target.object = nullptr; break;
    }
    return true;
}

void xml_sax_handler::place_held(object_data* object, component_data* component)
{
    if (held_scene != read_target.scene)
        insert_held_objects();
    held_scene = read_target.scene;
    file_format::place_object(held_scene, object, component, &held_objects);
}

void xml_sax_handler::insert_held_objects()
{
    if (!held_objects.isEmpty())
        held_scene->insert_objects_by_layer(held_objects);
    held_objects.clear();
}

void xml_sax_handler::end_root(const QString&)
{
    if (mode != 0 || main_window == nullptr)
        return;
    main_window->change_file_type(root_file_type);
    main_window->change_document(0);
}
