// The reader of projects, symbol files and footprint files.
//
// xml_sax_handler is built on the caller's stack for one file.  It undoes
// the container, hands the XML text to an incremental parser through
// xml_feed (every error names the line of the file it was met on) and builds
// the documents from the parser's start and end tags.
//
// Mode 0 opens the file as the program's current file: the documents are
// created through win_main::add_document, the style of the file is applied
// and file_type is set; a failed read closes every document again.  Mode 1
// reads a symbol or footprint file into whatever view and scene are current
// (the library preview) and never touches the main window.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <QVector>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

#include <functional>

class myGraphicsView;
class myGraphicsScene;
class QTextEdit;
struct object_data;
struct component_data;

// Where the elements being read go: the view and scene that receive nodes
// and objects, the object being read and the part being read.  Cleared when
// the root element starts.
struct read_target_state {
    myGraphicsView* view = nullptr;
    myGraphicsScene* scene = nullptr;
    object_data* object = nullptr;
    component_data* component = nullptr;

    void clear() { *this = read_target_state(); }
};

extern read_target_state read_target;

// The name a part gets when it comes from a library file: its alias and "***".
QString alias_to_name(const QString& alias);

// How the reader hands an XML text to the toolkit's parser.  The parser
// reads the text as the lines it holds without their line feeds, each line
// decoded as UTF-8 on its own (a malformed or cut sequence becomes U+FFFD, a
// byte-order mark that starts a line is dropped), with its decoder fixed to
// UTF-8 (an encoding in the declaration is not followed).  A read stops at
// the first refused tag or parser error, and is placed on the line a parser
// fed one line at a time was being fed when it met it: the lines of the
// format's error messages.  The text goes in in large pieces all the same.
namespace xml_feed {

// Receives the start and end tags of a read.
class sink {
public:
    virtual ~sink() = default;
    // The parser stands on a start or an end tag; false refuses it and stops
    // the read.
    virtual bool element(QXmlStreamReader& parser) = 0;
    // True once nothing more is to be read (the root element has ended).
    virtual bool finished() const = 0;
};

enum class outcome : quint8 {
    finished,   // the sink said so
    refused,    // the sink refused a tag
    malformed,  // the parser met an error
    ended,      // the text ended first
};

struct result {
    outcome how = outcome::finished;
    // The line of the refusal or of the error; for ended the number of
    // lines; 0 for finished.
    qint32 line = 0;
    // For malformed the parser's message; for ended the parser's message
    // when it had read anything, else empty.
    QString parser_message;
};

// Reads xml into the sink with parser (cleared, set up and left as the read
// leaves it); piece_size is how much text the parser gets at a time.
result read(const QByteArray& xml, QXmlStreamReader& parser, sink& receiver,
            qsizetype piece_size = 64 * 1024);

// The same read with the text handed over as it comes, in pieces of any
// size cut anywhere: it holds only a line and a piece at a time.
class feeder {
public:
    feeder(QXmlStreamReader& parser, sink& receiver, qsizetype piece_size = 64 * 1024);
    // The next bytes of the text; false once the read has stopped (the
    // rest is not needed).
    bool take(const char* data, qsizetype size);
    // Ends the read and gives its result.  whole_text gives the whole text
    // again: it is asked for only to place a refusal or an error.
    result finish(const std::function<QByteArray()>& whole_text);

private:
    void add_line(const char* line, qsizetype length);
    void hand_over();

    QXmlStreamReader& parser_;
    sink& receiver_;
    const qsizetype piece_size_;
    QByteArray piece_;      // whole lines not yet handed to the parser
    QByteArray carry_;      // the start of a line cut by the end of a piece
    char last_ = 0;         // the last byte put into a piece
    bool pending_ = false;  // lines in the piece (maybe empty ones)
    bool stopped_ = false;
    result stop_;
    qint32 lines_ = 0;
    qint64 elements_ = 0;
};

}  // namespace xml_feed

class xml_sax_handler {
public:
    xml_sax_handler();
    ~xml_sax_handler();
    xml_sax_handler(const xml_sax_handler&) = delete;
    xml_sax_handler& operator=(const xml_sax_handler&) = delete;

    // Reads the file in mode 0 or 1; true when it was read without error.
    // Every error is shown in one box, "File %1\nParse error at line %2 in
    // XML data:\n%3", after which no document of a mode 0 read is left open.
    bool parse_file(const QString& file_name, int mode);

    // Opens the handler's file (its name set beforehand), checks and inflates
    // the container into the XML buffer; false after a message.  The file
    // stays open.
    bool load_compressed_file();

    // For the XML editor: the file's XML text, declaration included, as the
    // editor's plain text.  False after a message, the editor untouched.
    bool load_into_editor(const QString& file_name, QTextEdit* editor);

    // Parser callbacks (the text between elements is not read).  A false
    // result stops the parse; the error is then reported through fatalError.
    bool startElement(QStringView qualified_name, const QXmlStreamAttributes& attributes);
    bool endElement(QStringView qualified_name);
    QString errorString() const;
    // Reports the error (the handler's own text, or else the parser's message)
    // at the current line; always false.
    bool fatalError(const QString& parser_message);

    // Set the error text; both return false.
    bool error_unexpected(const QString& name);
    bool error_wrong_value(const QString& text);

private:
    // Where an open element stands; decides what may come inside it.
    enum class place : quint8 {
        project_root,
        library_root,
        drawing_document,
        text_document,
        project_part,
        library_part,
        leaf,  // node and object elements
    };

    bool start_root(QStringView name, const QXmlStreamAttributes& attributes);
    bool start_document(const QXmlStreamAttributes& attributes);
    bool start_part(QStringView name, const QXmlStreamAttributes& attributes);
    bool start_node(const QXmlStreamAttributes& attributes);
    bool start_object(int type, const QXmlStreamAttributes& attributes);
    bool check_attribute_error();
    void end_root(const QString& name);
    // The objects read go into their scene in batches: place_held places an
    // object as file_format::place_object does but holds it back from the
    // scene's list; insert_held_objects puts the held ones in, in the order
    // one insert each would give.  Called at the end of every drawing
    // document and library part, when the target scene changes and when
    // the read stops, before anything looks at the list.
    void place_held(object_data* object, component_data* component);
    void insert_held_objects();
    // Makes a text that an earlier record of this read already holds share
    // that record's copy: a large project repeats its pin names, values,
    // designator prefixes and footprint names thousands of times.
    void share_text(QString& text);

    quint8 mode = 0;
    QFile file;
    qint32 line_counter = 0;
    quint8 root_seen = 0;
    QXmlStreamReader parser;
    QString error_text;
    QByteArray xml_buffer;

    QList<object_data*> held_objects;
    QSet<QString> shared_texts;
    myGraphicsScene* held_scene = nullptr;
    QVector<place> open_elements;
    int root_file_type = 0;
    bool root_closed = false;
    int parts_read = 0;
    bool board_read = false;
};
