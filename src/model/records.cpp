/*
 * Backs the drawing records with storage and gives components and wire lists their working parts.
 * The class-level new and delete of objects and nodes, and held_storage, pass a byte size to a
 * function-local record_slots, which answers from its free list, then from the current chunk, then
 * from a fresh one. A side table links a node to its clone and drops the link when the node is
 * destroyed. The component functions walk the member list afresh on each call, and
 * footprint_fits_symbol builds on them. The wire_list methods switch a list from its two inline
 * slots to a heap array as it grows.
 */
#include "model/records.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QStringList>

#include <algorithm>

// ---------------------------------------------------------------------------
// Record storage

#if defined(__SANITIZE_ADDRESS__)
#define TARNIX_RECORDS_ON_THEIR_OWN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This test is nested because a compiler without __has_feature could not parse the call inside a
// single #if.
#define TARNIX_RECORDS_ON_THEIR_OWN 1
#endif
#endif

namespace {

// Slots a chunk: about 64 KiB of objects.
constexpr std::size_t slots_per_chunk = 384;

record_slots& object_slots()
{
    // Built on first use, so a record created during static initialisation finds it ready.
    // record_slots has no destructor, so records deleted while the program exits can still be
    // given back.
    static record_slots kept(sizeof(object_data));
    return kept;
}

record_slots& node_slots()
{
    static record_slots kept(sizeof(node_data));
    return kept;
}

// Texts, point lists and the pairs of both, each from blocks of their own
// size.
record_slots& held_slots(std::size_t size)
{
    static record_slots texts(sizeof(text_part));
    static record_slots points(sizeof(QVector<QPoint>));
    static record_slots pairs(sizeof(held_pair));
    // A size that matches none of the three ends up at points, where take and give see that it is
    // not the record size and use the plain heap. Both calls must therefore pass the same size.
    return size == sizeof(text_part) ? texts : size == sizeof(held_pair) ? pairs : points;
}

}  // namespace

void* held_storage::take(std::size_t size) { return held_slots(size).take(size); }

void held_storage::give(void* block, std::size_t size) noexcept
{
    held_slots(size).give(block, size);
}

QDebug operator<<(QDebug debug, const held_text& text) { return debug << text.get(); }

QDebug operator<<(QDebug debug, const held_points& points) { return debug << points.get(); }

// A free slot stores the list link in its own bytes, so a slot is never smaller than a pointer:
// with 8-byte pointers, a 4-byte record would get 8-byte slots.
record_slots::record_slots(std::size_t record_size)
    : record_size_(record_size), slot_size_(std::max(record_size, sizeof(free_slot)))
{
}

void* record_slots::take(std::size_t size)
{
#ifdef TARNIX_RECORDS_ON_THEIR_OWN
    return ::operator new(size);
#else
    if (size != record_size_)
        return ::operator new(size);
    // The slot given back last is reused first, and a new chunk is begun only when no free slot is
    // left.
    if (free_) {
        free_slot* slot = free_;
        free_ = slot->next;
        return slot;
    }
    if (left_ == 0) {
        // Chunks are never given back: the records in them come and go.
        next_ = static_cast<char*>(::operator new(slot_size_* slots_per_chunk));
        left_ = slots_per_chunk;
    }
    // With nothing given back, the first call leaves left_ at 383, the 384th brings it to 0, and
    // the 385th allocates another chunk.
    void* slot = next_;
    next_ += slot_size_;
    --left_;
    return slot;
#endif
}

void record_slots::give(void* record, std::size_t size) noexcept
{
    if (!record)
        return;
#ifdef TARNIX_RECORDS_ON_THEIR_OWN
    ::operator delete(record, size);
#else
    // Mirrors the size test in take: a block that came from the plain heap must not enter the free
    // list, where it would be handed out as a slot of the wrong size.
    if (size != record_size_) {
        ::operator delete(record, size);
        return;
    }
    // The record's lifetime is over, so its first bytes can be overwritten with the link.
    free_slot* f = static_cast<free_slot*>(record);
    f->next = free_;
    free_ = f;
#endif
}

void* object_data::operator new(std::size_t size) { return object_slots().take(size); }

void object_data::operator delete(void* record, std::size_t size) noexcept
{
    object_slots().give(record, size);
}

namespace {

// The links node_copy reads, never destroyed: a node may end after the
// program's statics.
QHash<const node_data*, node_data*>& node_copies()
{
    static auto* kept = new QHash<const node_data*, node_data*>;
    return *kept;
}

}  // namespace

// The link has to go because the slot is reused: a later node at the same address would otherwise
// appear to have a copy already. The emptiness test spares the hash lookup when no links are kept.
node_data::~node_data()
{
    QHash<const node_data*, node_data*>& copies = node_copies();
    if (!copies.isEmpty())
        copies.remove(this);
}

node_data* node_copy(const node_data* node) { return node_copies().value(node, nullptr); }

// A null copy removes the entry instead of storing null, so the table can become empty again and
// the node destructor can skip its lookup.
void set_node_copy(const node_data* node, node_data* copy)
{
    if (copy != nullptr)
        node_copies().insert(node, copy);
    else
        node_copies().remove(node);
}

void* node_data::operator new(std::size_t size) { return node_slots().take(size); }

void node_data::operator delete(void* record, std::size_t size) noexcept
{
    node_slots().give(record, size);
}

// The position in each table is the shape code, so the entries must keep the order of the enums:
// pin_shape::dot_clock is 4 and finds "DC".
const char* const pad_shape_file_codes[pad_shape::count] = {"E", "R", "RR"};
const char* const pin_shape_file_codes[pin_shape::count] = {"N", "L", "C", "D", "DC"};
const char* const port_shape_file_codes[port_shape::count] = {"G", "I", "O", "B"};
const char* const power_shape_file_codes[power_shape::count] = {"P", "S", "E", "C", "B"};

const char* const pad_shape_names[pad_shape::count] = {
    QT_TRANSLATE_NOOP("shape_names", "Round"),
    QT_TRANSLATE_NOOP("shape_names", "Rectangle"),
    QT_TRANSLATE_NOOP("shape_names", "Rounded Rectangle"),
};
const char* const pin_shape_names[pin_shape::count] = {
    QT_TRANSLATE_NOOP("shape_names", "None"),      QT_TRANSLATE_NOOP("shape_names", "Line"),
    QT_TRANSLATE_NOOP("shape_names", "Clock"),     QT_TRANSLATE_NOOP("shape_names", "Dot"),
    QT_TRANSLATE_NOOP("shape_names", "Dot Clock"),
};
const char* const port_shape_names[port_shape::count] = {
    QT_TRANSLATE_NOOP("shape_names", "Generic"),
    QT_TRANSLATE_NOOP("shape_names", "Input"),
    QT_TRANSLATE_NOOP("shape_names", "Output"),
    QT_TRANSLATE_NOOP("shape_names", "Bidirectional"),
};
const char* const power_shape_names[power_shape::count] = {
    QT_TRANSLATE_NOOP("shape_names", "Power Ground"),
    QT_TRANSLATE_NOOP("shape_names", "Signal Ground"),
    QT_TRANSLATE_NOOP("shape_names", "Earth Ground"),
    QT_TRANSLATE_NOOP("shape_names", "Circle Power"),
    QT_TRANSLATE_NOOP("shape_names", "Bar Power"),
};

QStringList ungated_parts(const component_data* component)
{
    // Skipping empty parts means a closing semicolon adds nothing: "7;GND;" gives "7" and "GND".
    return component->ungatedpins.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

namespace {

// Searches in member order, so of two members with the same type and number the one added earlier
// is found.
object_data* find_member(const component_data* component, quint8 type, int number)
{
    for (object_data* object : component->objects) {
        if (object->type == type && object->number == number)
            return object;
    }
    return nullptr;
}

int count_members(const component_data* component, quint8 type)
{
    int n = 0;
    for (const object_data* object : component->objects) {
        if (object->type == type)
            ++n;
    }
    return n;
}

int max_member_number(const component_data* component, quint8 type)
{
    // Starting at 0 makes a component without such members, or with negative numbers only, report
    // 0.
    int highest = 0;
    for (const object_data* object : component->objects) {
        if (object->type == type && object->number > highest)
            highest = object->number;
    }
    return highest;
}

}  // namespace

QRect component_rect(const component_data* component) { return component->bbox; }

// The box is left as it was, so update_component_rect must run before component_rect takes the new
// member into account.
void add_to_component(component_data* component, object_data* object)
{
    component->objects.append(object);
    object->owner = component;
}

void update_component_rect(component_data* component)
{
    // Starts from the null box and not from the stored one, so the box can also shrink; a
    // component without members ends with the null box.
    QRect box = null_box();
    for (const object_data* object : component->objects)
        box = box_union(box, object->bbox);
    component->bbox = box;
}

object_data* find_component_pin(const component_data* component, int number)
{
    return find_member(component, object_type::pin, number);
}

object_data* find_component_pad(const component_data* component, int number)
{
    return find_member(component, object_type::pad, number);
}

int count_pads(const component_data* component)
{
    return count_members(component, object_type::pad);
}

int max_pad_number(const component_data* component)
{
    return max_member_number(component, object_type::pad);
}

int count_pins(const component_data* component)
{
    // "7;GND;14;VCC" has four parts and adds two pins to the drawn ones.
    return count_members(component, object_type::pin) + ungated_parts(component).size() / 2;
}

int max_pin_number(const component_data* component)
{
    int highest = max_member_number(component, object_type::pin);
    const QStringList parts = ungated_parts(component);
    // Steps by two to read the numbers and pass over the net names. Text that is no number
    // converts to 0 and cannot raise the maximum.
    for (int i = 0; i < parts.size(); i += 2) {
        const int number = parts.at(i).toInt();
        if (number > highest)
            highest = number;
    }
    return highest;
}

// The two cheap comparisons come first, then a pad is looked up for each pin. Drawn pins 1, 2 and
// 3 with "7;GND;14;VCC" make five pins with maximum 14, so the footprint needs five pads, the
// highest 14, among them 1, 2, 3 and 7.
bool footprint_fits_symbol(const component_data* symbol, const component_data* footprint)
{
    if (count_pins(symbol) != count_pads(footprint))
        return false;
    const int highest = max_pin_number(symbol);
    if (highest != max_pad_number(footprint))
        return false;
    // Every pin numbered 0..highest needs a pad of the same number.  Walking
    // the pins instead of every number up to the maximum gives the same
    // answer without a long loop when a file carries a huge pin number.
    for (const object_data* object : symbol->objects) {
        if (object->type != object_type::pin)
            continue;
        // Pins with a negative number are not matched to a pad by number, though they did count in
        // the comparison of totals.
        if (object->number < 0 || object->number > highest)
            continue;
        if (find_component_pad(footprint, object->number) == nullptr)
            return false;
    }
    if (symbol->ungatedpins.isEmpty())
        return true;
    const QStringList parts = ungated_parts(symbol);
    for (int i = 0; i < parts.size(); i += 2) {
        if (find_component_pad(footprint, parts.at(i).toInt()) == nullptr)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// wire_list

qsizetype wire_list::indexOf(const object_data* wire) const
{
    const object_data* const* d = data();
    const qint32 n = used();
    for (qint32 i = 0; i < n; ++i) {
        if (d[i] == wire)
            return i;
    }
    return -1;
}

qsizetype wire_list::lastIndexOf(const object_data* wire) const
{
    const object_data* const* d = data();
    for (qint32 i = used() - 1; i >= 0; --i) {
        if (d[i] == wire)
            return i;
    }
    return -1;
}

// Only shortens the list or keeps its length. A heap list stays on the heap even at two wires or
// fewer, since null may be a real entry there.
void wire_list::set_used(qint32 size)
{
    if (on_heap()) {
        heap_.size = size;
        return;
    }
    // Inline, null marks the end.
    for (qint32 i = size; i < inline_capacity; ++i)
        inline_[i] = nullptr;
}

void wire_list::clear() { set_used(0); }

void wire_list::append(object_data* wire)
{
    const qint32 n = used();
    // Slot n is the first null one, so filling it extends the list. A null wire cannot go inline,
    // where it would read as the end.
    if (!on_heap() && n < inline_capacity && wire != nullptr) {
        inline_[n] = wire;
        return;
    }
    if (!on_heap() || n == heap_.capacity) {
        // The third wire moves an inline list to a block of 4; a full block of 4 grows to 8.
        const qint32 room = 2 * std::max(n, inline_capacity);
        auto* grown = new object_data*[std::size_t(room)];
        static_assert(alignof(object_data*) > 1, "the lowest bit of the address marks the heap");
        // Copy before release: begin() and end() still read the old storage, which release frees
        // or clears. The heap fields share memory with the inline slots, so they are written last.
        std::copy(begin(), end(), grown);
        release();
        heap_.block = reinterpret_cast<quintptr>(grown) + 1;
        heap_.size = n;
        heap_.capacity = room;
    }
    heap_data()[heap_.size++] = wire;
}

void wire_list::append_all(object_data* const* wires, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        append(wires[i]);
}

// Closes the gaps in place and keeps the order: removing a from a, b, a moves b to the front,
// leaves one wire and returns 2.
qsizetype wire_list::removeAll(const object_data* wire)
{
    object_data** d = data();
    const qint32 n = used();
    qint32 kept = 0;
    for (qint32 i = 0; i < n; ++i) {
        if (d[i] != wire)
            d[kept++] = d[i];
    }
    set_used(kept);
    return n - kept;
}

// The index must lie in 0..size-1; it is not checked. Copying towards the front is allowed to
// overlap. Inline a, b with i = 0 becomes b, b, and set_used(1) then clears the second slot.
void wire_list::removeAt(qsizetype i)
{
    object_data** d = data();
    const qint32 n = used();
    std::copy(d + i + 1, d + n, d + i);
    set_used(n - 1);
}

bool wire_list::equals(object_data* const* wires, qsizetype count) const
{
    // The counts are compared first, so std::equal does not read past the end of the other array.
    return count == used() && std::equal(begin(), end(), wires);
}

// Overwrites this list's storage without freeing it, so the caller must have released it or just
// constructed it.
void wire_list::take(wire_list& other)
{
    if (other.on_heap()) {
        heap_ = other.heap_;
    } else {
        inline_[0] = other.inline_[0];
        inline_[1] = other.inline_[1];
    }
    // Also clears the heap mark, leaving other as an empty inline list whose destructor will not
    // free the block now held here.
    other.inline_[0] = other.inline_[1] = nullptr;
}

// Frees the array but not the wires it points to, and leaves a valid empty inline list.
void wire_list::release()
{
    if (on_heap())
        delete[] heap_data();
    inline_[0] = inline_[1] = nullptr;
}

QDebug operator<<(QDebug debug, const wire_list& wires)
{
    return debug << QList<object_data*>(wires);
}
