// Values that most records of a large document leave empty (the vertices of
// a polyline, the text of a label), held by one word: a record pays eight
// bytes for both while they are empty, and each value's own room on the heap
// only once it holds something.  held_text and held_points offer what the
// program asks of the QString and the QVector they stand for, with the same
// results, and read as a const reference to one wherever one is wanted.
// held_parts keeps an object's text and points in the one word.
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

// The text of an object and where it is drawn: the text's anchor, and the
// anchor of a pin's number.  Texts, idents, values, pins, ports and powers
// have them; tracks, pads, vias and the drawing do not.
struct text_part {
    QString text;
    QPoint anchor;
    QPoint number_anchor;
};

// The two values of an object that holds both a text and points.
struct held_pair {
    text_part* text;
    QVector<QPoint>* points;
};

// The word behind held_text and held_points: null, or the address of a
// text_part, of a point list or of a held_pair, told apart by its two lowest
// bits (every block lies on at least four bytes).  Each value stays where it
// was made while it is held, so that a reference into it holds while the
// other value comes and goes.
//
// The word is read and written as a plain quintptr at the holder's address
// only: held_parts lays a held_text and a held_points over one word, and both
// reach it the same way.
class held_word {
protected:
    // The values held, null where there is none.
    text_part* text_block() const
    {
        const quintptr w = word();
        switch (w & tag_mask) {
        case text_tag: return reinterpret_cast<text_part*>(w);
        case pair_tag: return reinterpret_cast<held_pair*>(w - pair_tag)->text;
        default: return nullptr;
        }
    }
    QVector<QPoint>* points_block() const
    {
        const quintptr w = word();
        switch (w & tag_mask) {
        case points_tag: return reinterpret_cast<QVector<QPoint>*>(w - points_tag);
        case pair_tag: return reinterpret_cast<held_pair*>(w - pair_tag)->points;
        default: return nullptr;
        }
    }

    held_word() = default;
    held_word(const held_word&) = delete;
    held_word& operator=(const held_word&) = delete;
    ~held_word() = default;

    quintptr word() const { return *reinterpret_cast<const quintptr*>(this); }
    // The word holds these values from now on (the caller owns what it held
    // before, but for a pair block, which goes back).
    void hold(text_part* text, QVector<QPoint>* points);
    text_part& own_text()
    {
        if (text_part* t = text_block())
            return *t;
        text_part* t = held_storage::make<text_part>();
        hold(t, points_block());
        return *t;
    }
    QVector<QPoint>& own_points()
    {
        if (QVector<QPoint>* p = points_block())
            return *p;
        auto* p = held_storage::make<QVector<QPoint>>();
        hold(text_block(), p);
        return *p;
    }
    // The value, no longer held (the caller owns it); null when there was none.
    text_part* take_text()
    {
        text_part* t = text_block();
        hold(nullptr, points_block());
        return t;
    }
    QVector<QPoint>* take_points()
    {
        QVector<QPoint>* p = points_block();
        hold(text_block(), nullptr);
        return p;
    }
    void drop_text() noexcept
    {
        if (text_block() != nullptr) {
            text_part* t = take_text();
            held_storage::destroy(t);
        }
    }
    void drop_points() noexcept
    {
        if (points_block() != nullptr) {
            QVector<QPoint>* p = take_points();
            held_storage::destroy(p);
        }
    }

    quintptr word_ = 0;

private:
    quintptr& word() { return *reinterpret_cast<quintptr*>(this); }

    static constexpr quintptr tag_mask = 3;
    static constexpr quintptr text_tag = 0;
    static constexpr quintptr points_tag = 1;
    static constexpr quintptr pair_tag = 2;
};

inline void held_word::hold(text_part* text, QVector<QPoint>* points)
{
    Q_ASSERT((reinterpret_cast<quintptr>(text) & tag_mask) == 0
             && (reinterpret_cast<quintptr>(points) & tag_mask) == 0);
    quintptr& w = word();
    if ((w & tag_mask) == pair_tag) {
        held_pair* pair = reinterpret_cast<held_pair*>(w - pair_tag);
        held_storage::destroy(pair);
    }
    if (text != nullptr && points != nullptr)
        w = reinterpret_cast<quintptr>(held_storage::make<held_pair>(held_pair{text, points}))
            + pair_tag;
    else if (points != nullptr)
        w = reinterpret_cast<quintptr>(points) + points_tag;
    else
        w = reinterpret_cast<quintptr>(text);
}

// An object's text_part, held by one word: none while the text is null and
// both anchors are (0, 0).  Reads as the text; a copy takes the anchors
// along, an assignment of a QString changes the text alone.  Points in the
// same word (held_parts) are left as they are.
class held_text : public held_word {
public:
    held_text() = default;
    explicit held_text(const QString& text) { set(text); }
    explicit held_text(const char* text) { set(QString::fromUtf8(text)); }
    held_text(const held_text& other) : held_word()
    {
        if (const text_part* t = other.text_block())
            hold(held_storage::make<text_part>(*t), nullptr);
    }
    held_text(held_text&& other) noexcept : held_word() { hold(other.take_text(), nullptr); }
    ~held_text()
    {
        drop_text();
        drop_points();
    }
    held_text& operator=(const held_text& other)
    {
        if (this != &other) {
            if (const text_part* t = other.text_block())
                own_text() = *t;
            else
                drop_text();
        }
        return *this;
    }
    held_text& operator=(held_text&& other) noexcept
    {
        if (this != &other) {
            drop_text();
            hold(other.take_text(), points_block());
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
    const QString& get() const
    {
        const text_part* t = text_block();
        return t ? t->text : held_storage::empty<QString>();
    }
    operator const QString&() const { return get(); }
    // The text to change in place.
    QString& edit() { return own_text().text; }
    // Trades texts with `other`; the anchors stay.
    void swap(QString& other)
    {
        text_part* t = text_block();
        QString taken = t ? std::move(t->text) : QString();
        set(std::move(other));
        other = std::move(taken);
    }
    // Whether the holder has room on the heap.
    bool is_held() const { return text_block() != nullptr; }

    // Where the text is drawn, and a pin's number.
    QPoint anchor() const
    {
        const text_part* t = text_block();
        return t ? t->anchor : QPoint();
    }
    QPoint number_anchor() const
    {
        const text_part* t = text_block();
        return t ? t->number_anchor : QPoint();
    }
    void set_anchor(const QPoint& p)
    {
        if (is_held() || !p.isNull())
            own_text().anchor = p;
        release_if_bare();
    }
    void set_number_anchor(const QPoint& p)
    {
        if (is_held() || !p.isNull())
            own_text().number_anchor = p;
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
    template <typename V>
    void set(V&& text)
    {
        if (is_held() || !text.isNull())
            own_text().text = std::forward<V>(text);
        release_if_bare();
    }
    void release_if_bare() noexcept
    {
        const text_part* t = text_block();
        if (t && t->text.isNull() && t->anchor.isNull() && t->number_anchor.isNull())
            drop_text();
    }
};
// Written as the QString it holds.
QDebug operator<<(QDebug debug, const held_text& text);

// The vertices of a polyline or polygon: empty for every other object.
// Assigning an empty list gives the room back; edit() holds a list from
// then on, even one that is left empty.  A text in the same word
// (held_parts) is left as it is.
class held_points : public held_word {
public:
    held_points() = default;
    explicit held_points(const QVector<QPoint>& points) { set(points); }
    explicit held_points(QVector<QPoint>&& points) { set(std::move(points)); }
    explicit held_points(std::initializer_list<QPoint> points) { set(QVector<QPoint>(points)); }
    held_points(const held_points& other) : held_word()
    {
        if (const QVector<QPoint>* p = other.points_block())
            set(*p);
    }
    held_points(held_points&& other) noexcept : held_word() { hold(nullptr, other.take_points()); }
    ~held_points()
    {
        drop_text();
        drop_points();
    }
    held_points& operator=(const held_points& other)
    {
        if (this != &other)
            set(other.get());
        return *this;
    }
    held_points& operator=(held_points&& other) noexcept
    {
        if (this != &other) {
            drop_points();
            hold(text_block(), other.take_points());
        }
        return *this;
    }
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

    // The points; an empty list while nothing is held.
    const QVector<QPoint>& get() const
    {
        const QVector<QPoint>* p = points_block();
        return p ? *p : held_storage::empty<QVector<QPoint>>();
    }
    operator const QVector<QPoint>&() const { return get(); }
    // The list to change in place.
    QVector<QPoint>& edit() { return own_points(); }
    // Whether the holder has room on the heap.
    bool is_held() const { return points_block() != nullptr; }

    bool isEmpty() const { return get().isEmpty(); }
    qsizetype size() const { return get().size(); }
    qsizetype count() const { return size(); }
    void clear() { drop_points(); }

    const QPoint& at(qsizetype i) const { return points_block()->at(i); }
    const QPoint& operator[](qsizetype i) const { return points_block()->at(i); }
    QPoint& operator[](qsizetype i) { return (*points_block())[i]; }
    QPoint value(qsizetype i) const { return get().value(i); }
    const QPoint& first() const { return points_block()->first(); }
    const QPoint& last() const { return points_block()->last(); }
    QPoint& first() { return points_block()->first(); }
    QPoint& last() { return points_block()->last(); }
    const QPoint* constData() const { return get().constData(); }

    void append(const QPoint& p) { edit().append(p); }
    held_points& operator<<(const QPoint& p)
    {
        append(p);
        return *this;
    }
    void insert(qsizetype i, const QPoint& p) { edit().insert(i, p); }
    void remove(qsizetype i) { points_block()->remove(i); }
    void removeAt(qsizetype i) { points_block()->removeAt(i); }
    void removeLast() { points_block()->removeLast(); }

    // Empty while nothing is held.
    QPoint* begin()
    {
        QVector<QPoint>* p = points_block();
        return p ? p->data() : nullptr;
    }
    QPoint* end()
    {
        QVector<QPoint>* p = points_block();
        return p ? p->data() + p->size() : nullptr;
    }
    const QPoint* begin() const
    {
        const QVector<QPoint>* p = points_block();
        return p ? p->constData() : nullptr;
    }
    const QPoint* end() const
    {
        const QVector<QPoint>* p = points_block();
        return p ? p->constData() + p->size() : nullptr;
    }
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

private:
    template <typename V>
    void set(V&& points)
    {
        if (points.isEmpty()) {
            // The list may be the held one itself: nothing reads it after.
            drop_points();
        } else if (QVector<QPoint>* p = points_block()) {
            *p = std::forward<V>(points);
        } else {
            hold(text_block(), held_storage::make<QVector<QPoint>>(std::forward<V>(points)));
        }
    }
};
// Written as the QVector it holds.
QDebug operator<<(QDebug debug, const held_points& points);

// An object's text and points in one word: `text` and `points` lie over
// it, each changing its own value alone.  A copy copies both.
class held_parts {
public:
    held_parts() : text() {}
    held_parts(const held_parts& other) : text(other.text) { points = other.points; }
    held_parts& operator=(const held_parts& other)
    {
        text = other.text;
        points = other.points;
        return *this;
    }
    ~held_parts() { text.~held_text(); }

    union {
        held_text text;  // the member the word is made as
        held_points points;
    };
};

static_assert(sizeof(held_text) == sizeof(void*) && sizeof(held_points) == sizeof(void*)
                  && sizeof(held_parts) == sizeof(void*),
              "a holder takes the room of one pointer");
