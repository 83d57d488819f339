// Values that most records of a large document leave empty (the vertices of
// a polyline, the text of a label), held by one pointer: a record pays eight
// bytes for an empty one, and the value's own room on the heap only once it
// holds something.  held_text and held_points offer what the program asks of
// the QString and the QVector they stand for, with the same results, and
// read as a const reference to one wherever one is wanted.
#pragma once

#include <QPoint>
#include <QString>
#include <QVector>

#include <cstddef>
#include <initializer_list>
#include <new>
#include <utility>

class QDebug;

// Blocks for held values, from shared blocks of the values' size with a free
// list (as the records' own); a block of any other size is one of its own.
namespace held_storage {
void* take(std::size_t size);
void give(void* block, std::size_t size) noexcept;

// A value built in a block of its own.
template <typename T, typename... Args>
T* make(Args&&... args)
{
    return new (take(sizeof(T))) T(std::forward<Args>(args)...);
}
// Ends the value and gives its block back; null afterwards.
template <typename T>
void destroy(T*& value) noexcept
{
    if (value) {
        value->~T();
        give(value, sizeof(T));
        value = nullptr;
    }
}
// What a holder that holds nothing reads as.
template <typename T>
const T& empty()
{
    static const T nothing;
    return nothing;
}
}  // namespace held_storage

// A value held by one pointer: null while nothing is held.  Assigning an
// empty value gives the room back; edit() holds a value from then on, even
// one that is left empty.
template <typename T>
class held_value {
public:
    held_value() = default;
    explicit held_value(const T& value) { set(value); }
    explicit held_value(T&& value) { set(std::move(value)); }
    held_value(const held_value& other)
    {
        if (other.value_)
            set(*other.value_);
    }
    held_value(held_value&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
    ~held_value() { release(); }
    held_value& operator=(const held_value& other)
    {
        if (this != &other)
            set(other.get());
        return *this;
    }
    held_value& operator=(held_value&& other) noexcept
    {
        if (this != &other) {
            release();
            value_ = std::exchange(other.value_, nullptr);
        }
        return *this;
    }

    // The value; an empty one while nothing is held.
    const T& get() const { return value_ ? *value_ : held_storage::empty<T>(); }
    operator const T&() const { return get(); }
    // The value to change in place.
    T& edit()
    {
        if (!value_)
            value_ = held_storage::make<T>();
        return *value_;
    }
    // Whether the holder has room on the heap.
    bool is_held() const { return value_ != nullptr; }

    bool isEmpty() const { return !value_ || value_->isEmpty(); }
    qsizetype size() const { return value_ ? value_->size() : 0; }
    qsizetype count() const { return size(); }
    void clear() { release(); }

protected:
    template <typename V>
    void set(V&& value)
    {
        if (value.isEmpty()) {
            // The value may be the held one itself: nothing reads it after.
            release();
        } else if (value_) {
            *value_ = std::forward<V>(value);
        } else {
            value_ = held_storage::make<T>(std::forward<V>(value));
        }
    }
    void release() noexcept { held_storage::destroy(value_); }

    T* value_ = nullptr;
};

// The text of an object and where it is drawn: the text's anchor, and the
// anchor of a pin's number.  Texts, idents, values, pins, ports and powers
// have them; tracks, pads, vias and the drawing do not.
struct text_part {
    QString text;
    QPoint anchor;
    QPoint number_anchor;
};

// An object's text_part, held by one pointer: null while the text is null
// and both anchors are (0, 0).  Reads as the text; a copy takes the anchors
// along, an assignment of a QString changes the text alone.
class held_text {
public:
    held_text() = default;
    explicit held_text(const QString& text) { set(text); }
    explicit held_text(const char* text) { set(QString::fromUtf8(text)); }
    held_text(const held_text& other)
    {
        if (other.part_)
            part_ = held_storage::make<text_part>(*other.part_);
    }
    held_text(held_text&& other) noexcept : part_(std::exchange(other.part_, nullptr)) {}
    ~held_text() { release(); }
    held_text& operator=(const held_text& other)
    {
        if (this != &other) {
            if (!other.part_)
                release();
            else if (part_)
                *part_ = *other.part_;
            else
                part_ = held_storage::make<text_part>(*other.part_);
        }
        return *this;
    }
    held_text& operator=(held_text&& other) noexcept
    {
        if (this != &other) {
            release();
            part_ = std::exchange(other.part_, nullptr);
        }
        return *this;
    }
    held_text& operator=(const QString& text)
    {
        set(text);
        return *this;
    }
    held_text& operator=(QString&& text)
    {
        set(std::move(text));
        return *this;
    }
    held_text& operator=(const char* text) { return *this = QString::fromUtf8(text); }

    // The text; a null one while nothing is held.
    const QString& get() const { return part_ ? part_->text : held_storage::empty<QString>(); }
    operator const QString&() const { return get(); }
    // The text to change in place.
    QString& edit() { return own().text; }
    // Trades texts with `other`; the anchors stay.
    void swap(QString& other)
    {
        QString taken = part_ ? std::move(part_->text) : QString();
        set(std::move(other));
        other = std::move(taken);
    }
    // Whether the holder has room on the heap.
    bool is_held() const { return part_ != nullptr; }

    // Where the text is drawn, and a pin's number.
    QPoint anchor() const { return part_ ? part_->anchor : QPoint(); }
    QPoint number_anchor() const { return part_ ? part_->number_anchor : QPoint(); }
    void set_anchor(const QPoint& p)
    {
        if (part_ || !p.isNull())
            own().anchor = p;
        release_if_bare();
    }
    void set_number_anchor(const QPoint& p)
    {
        if (part_ || !p.isNull())
            own().number_anchor = p;
        release_if_bare();
    }

    bool isEmpty() const { return get().isEmpty(); }
    bool isNull() const { return get().isNull(); }
    qsizetype size() const { return get().size(); }
    qsizetype count() const { return size(); }
    qsizetype length() const { return size(); }
    // Nulls the text; the anchors stay.
    void clear() { set(QString()); }
    QChar at(qsizetype i) const { return get().at(i); }
    QChar operator[](qsizetype i) const { return get().at(i); }
    bool startsWith(const QString& s, Qt::CaseSensitivity cs = Qt::CaseSensitive) const
    {
        return get().startsWith(s, cs);
    }
    bool endsWith(const QString& s, Qt::CaseSensitivity cs = Qt::CaseSensitive) const
    {
        return get().endsWith(s, cs);
    }
    bool contains(const QString& s, Qt::CaseSensitivity cs = Qt::CaseSensitive) const
    {
        return get().contains(s, cs);
    }
    bool contains(QChar c, Qt::CaseSensitivity cs = Qt::CaseSensitive) const
    {
        return get().contains(c, cs);
    }
    const QChar* constData() const { return get().constData(); }
    QString::const_iterator begin() const { return get().cbegin(); }
    QString::const_iterator end() const { return get().cend(); }

    // The texts alone are compared.
    friend bool operator==(const held_text& a, const held_text& b) { return a.get() == b.get(); }
    friend bool operator!=(const held_text& a, const held_text& b) { return !(a == b); }
    friend bool operator==(const held_text& a, const QString& b) { return a.get() == b; }
    friend bool operator==(const QString& a, const held_text& b) { return a == b.get(); }
    friend bool operator!=(const held_text& a, const QString& b) { return !(a == b); }
    friend bool operator!=(const QString& a, const held_text& b) { return !(a == b); }
    friend bool operator==(const held_text& a, const char* b)
    {
        return a.get() == QString::fromUtf8(b);
    }
    friend bool operator!=(const held_text& a, const char* b) { return !(a == b); }

private:
    text_part& own()
    {
        if (!part_)
            part_ = held_storage::make<text_part>();
        return *part_;
    }
    template <typename V>
    void set(V&& text)
    {
        if (part_ || !text.isNull())
            own().text = std::forward<V>(text);
        release_if_bare();
    }
    void release_if_bare() noexcept
    {
        if (part_ && part_->text.isNull() && part_->anchor.isNull()
            && part_->number_anchor.isNull())
            release();
    }
    void release() noexcept { held_storage::destroy(part_); }

    text_part* part_ = nullptr;
};
// Written as the QString it holds.
QDebug operator<<(QDebug debug, const held_text& text);

// The vertices of a polyline or polygon: empty for every other object.
class held_points : public held_value<QVector<QPoint>> {
public:
    using held_value::held_value;
    explicit held_points(std::initializer_list<QPoint> points) : held_value(QVector<QPoint>(points))
    {
    }
    held_points(const held_points&) = default;
    held_points(held_points&&) noexcept = default;
    held_points& operator=(const held_points&) = default;
    held_points& operator=(held_points&&) noexcept = default;
    held_points& operator=(const QVector<QPoint>& points)
    {
        set(points);
        return *this;
    }
    held_points& operator=(QVector<QPoint>&& points)
    {
        set(std::move(points));
        return *this;
    }
    held_points& operator=(std::initializer_list<QPoint> points)
    {
        return *this = QVector<QPoint>(points);
    }

    const QPoint& at(qsizetype i) const { return value_->at(i); }
    const QPoint& operator[](qsizetype i) const { return value_->at(i); }
    QPoint& operator[](qsizetype i) { return (*value_)[i]; }
    QPoint value(qsizetype i) const { return get().value(i); }
    const QPoint& first() const { return value_->first(); }
    const QPoint& last() const { return value_->last(); }
    QPoint& first() { return value_->first(); }
    QPoint& last() { return value_->last(); }
    const QPoint* constData() const { return get().constData(); }

    void append(const QPoint& p) { edit().append(p); }
    held_points& operator<<(const QPoint& p)
    {
        append(p);
        return *this;
    }
    void insert(qsizetype i, const QPoint& p) { edit().insert(i, p); }
    void remove(qsizetype i) { value_->remove(i); }
    void removeAt(qsizetype i) { value_->removeAt(i); }
    void removeLast() { value_->removeLast(); }

    // Empty while nothing is held.
    QPoint* begin() { return value_ ? value_->data() : nullptr; }
    QPoint* end() { return value_ ? value_->data() + value_->size() : nullptr; }
    const QPoint* begin() const { return value_ ? value_->constData() : nullptr; }
    const QPoint* end() const { return value_ ? value_->constData() + value_->size() : nullptr; }
    const QPoint* cbegin() const { return begin(); }
    const QPoint* cend() const { return end(); }

    friend bool operator==(const held_points& a, const held_points& b)
    {
        return a.get() == b.get();
    }
    friend bool operator!=(const held_points& a, const held_points& b) { return !(a == b); }
    friend bool operator==(const held_points& a, const QVector<QPoint>& b) { return a.get() == b; }
    friend bool operator==(const QVector<QPoint>& a, const held_points& b) { return a == b.get(); }
    friend bool operator!=(const held_points& a, const QVector<QPoint>& b) { return !(a == b); }
    friend bool operator!=(const QVector<QPoint>& a, const held_points& b) { return !(a == b); }
};
// Written as the QVector it holds.
QDebug operator<<(QDebug debug, const held_points& points);

static_assert(sizeof(held_text) == sizeof(void*) && sizeof(held_points) == sizeof(void*),
              "a holder takes the room of one pointer");
