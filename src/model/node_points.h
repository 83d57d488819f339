// The listed nodes of a document by their points, kept up to date from the
// scene's change journal: which nodes stand exactly at a point (the grid
// snap asks it at every mouse move) without a pass over the node list.
//
// The table follows the journal's node list edits and node moves, each
// with the point it names, so it never reads a node's point after the
// fact; a journal that has lost track since the last update makes it build
// afresh from the list.  It answers only as well as every change of a
// listed node's point goes through set_node_point (model/geometry.h).
#pragma once

#include "model/change_journal.h"
#include "model/records.h"

#include <QList>
#include <QPoint>

#include <cstddef>
#include <unordered_map>
#include <vector>

class node_points {
public:
    // Brings the table along with the journal since the last update, or
    // builds it from the list when the journal cannot tell what changed.
    // A build costs as much as several passes over the list, and a large
    // edit (a move of everything) loses track at every step: so the first
    // few look-ups after the journal lost track are left to a pass over the
    // list (false, and the table answers nothing), and the next builds it.
    bool update(const QList<node_data*>& nodes, const change_journal& journal);
    // Appends the nodes that stood at the point as of the last update, a
    // node listed twice there twice; in no particular order.
    void at(const QPoint& point, std::vector<const node_data*>& out) const;

private:
    struct point_hash {
        std::size_t operator()(quint64 key) const
        {
            return std::size_t((key * 0x9e3779b97f4a7c15ull) >> 17);
        }
    };
    static quint64 key(const QPoint& p) { return (quint64(quint32(p.x())) << 32) | quint32(p.y()); }
    void build(const QList<node_data*>& nodes);
    // One listing of the node at the point goes; false when there is none.
    bool remove(const node_data* node, const QPoint& point);
    // Every listing of the node at `from` moves to `to`.
    void move(const node_data* node, const QPoint& from, const QPoint& to);

    std::unordered_multimap<quint64, const node_data*, point_hash> table_;
    quint64 cursor_ = 0;
    bool built_ = false;
    int passes_ = 0;
};
