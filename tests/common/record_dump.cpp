/*
 * Turns three lists of records into text in two steps. It first notes the place of every object,
 * node and component, then writes one line per record in which each link appears as such a place.
 * All places must be known before the first line is written, because an object line already refers
 * to nodes and components whose own lines come later. The places of objects and nodes stay behind
 * for object_at() and node_at() once the lines are done.
 */
#include "record_dump.h"

#include "board_builder.h"
#include "model/records.h"

namespace test_records {

namespace {

QString point_text(const QPoint& p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }

// Writes the inclusive corners, not a size: QRect::right() is left + width - 1, so a box at 0,0 of
// 10 by 10 gives "0,0,9,9".
QString box_text(const QRect& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

}  // namespace

// The lists must hold no null entry, since each record is read here. Afterwards the pointers serve
// only as hash keys. A record listed twice gets its later place, because the second insert
// replaces the first.
record_dump::record_dump(const QList<object_data*>& objects, const QList<node_data*>& nodes,
                         const QList<component_data*>& components)
{
    // Local, as only the owner links of the object lines need it.
    QHash<const component_data*, int> component_index;
    for (int i = 0; i < objects.size(); ++i)
        objects_.insert(objects.at(i), i);
    for (int i = 0; i < nodes.size(); ++i)
        nodes_.insert(nodes.at(i), i);
    for (int i = 0; i < components.size(); ++i)
        component_index.insert(components.at(i), i);
    // Follows the same rule as object_at(): -1 for no component, -2 for one outside the list.
    const auto component_at = [&](const component_data* c) {
        return c ? component_index.value(c, -2) : -1;
    };
    // An update of the islands keeps numbers of its own: they are written in
    // the whole walk's order.
    const QList<int> islands = test_board::islands_in_order(objects);
    // islands is read by the same index as objects, so it must have one entry per object in the
    // same order.
    for (int i = 0; i < objects.size(); ++i) {
        const object_data* o = objects.at(i);
        QStringList points;
        for (const QPoint& p : o->points)
            points << point_text(p);
        // Each literal has its own chain of arg() calls, so the place markers start again at %1 in
        // every piece. The first piece ends with node1 and the second begins with node2: a wire
        // from the first node to the third shows n0, then n2.
        lines << QStringLiteral("O %1 of %2 '%3' L%4-%5 #%6 net %7 isl %8 n%9")
                         .arg(o->type)
                         .arg(component_at(o->owner))
                         .arg(o->owner ? o->owner->name : QString())
                         .arg(o->layerfrom)
                         .arg(o->layerto)
                         .arg(o->number)
                         .arg(o->net)
                         .arg(islands.at(i))
                         .arg(node_at(o->node1))
                     + QStringLiteral(" n%1 %2 %3 [%4] box %5 h%6 b%7 i%8 pen %9")
                           .arg(node_at(o->node2))
                           .arg(point_text(o->point1), point_text(o->point2), points.join(' '),
                                box_text(o->bbox))
                           .arg(o->text_height)
                           .arg(o->bold)
                           .arg(o->italic)
                           .arg(o->penwidth)
                     + QStringLiteral(" s%1 %2x%3 d%4 f%5 ta %6 na %7 '%8' p%9")
                           .arg(o->shape)
                           .arg(o->width)
                           .arg(o->height)
                           .arg(o->drill)
                           .arg(o->fill)
                           .arg(point_text(o->text.anchor()), point_text(o->text.number_anchor()),
                                o->text)
                           .arg(int(o->textposition))
                     + QStringLiteral(" m%1 sel%2 mv%3 hl%4")
                           .arg(o->textmirror)
                           .arg(o->selected)
                           .arg(o->moving)
                           .arg(o->highlighted);
    }
    // Wires keep the order in which the node holds them, so the same wires in another order give
    // another line. For the node copy only its presence is written, as 1 or 0.
    for (const node_data* n : nodes) {
        QStringList wires;
        for (const object_data* w : n->wires)
            wires << QString::number(object_at(w));
        lines << QStringLiteral("N net %1 %2 t%3 w[%4] hl%5 mv%6 ls%7 cp%8")
                     .arg(n->net)
                     .arg(point_text(n->point))
                     .arg(object_at(n->terminal))
                     .arg(wires.join(' '))
                     .arg(n->highlighted)
                     .arg(n->moving)
                     .arg(n->listed)
                     .arg(node_copy(n) != nullptr ? 1 : 0);
    }
    // The counterpart is written by name, or "-" for none, and is not looked up among the listed
    // components.
    for (const component_data* c : components) {
        QStringList members;
        for (const object_data* o : c->objects)
            members << QString::number(object_at(o));
        lines << QStringLiteral("C '%1' '%2' '%3' '%4' stamp %5 at %6 box %7 of '%8' sel%9")
                         .arg(c->name, c->value, c->footprintlink, c->alias)
                         .arg(c->idstamp)
                         .arg(point_text(c->anchorpoint), box_text(c->bbox),
                              c->counterpart ? c->counterpart->name : QString("-"))
                         .arg(c->selected)
                     + QStringLiteral(" [%1] '%2' '%3' pv%4 nv%5")
                           .arg(members.join(' '), c->devices, c->ungatedpins)
                           .arg(c->pinnumbervisible)
                           .arg(c->pinnamevisible);
    }
}

}  // namespace test_records
