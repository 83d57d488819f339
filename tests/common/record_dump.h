// Every field of a document's records as text, one line per record: the
// objects in list order, then the nodes, then the components, each record
// naming the records it links to by their place in these lists (-1 for
// none, -2 for a record outside them).  Two documents whose dumps are equal
// hold the same records, field for field and link for link, in the same
// order.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct component_data;
struct node_data;
struct object_data;

namespace test_records {

class record_dump {
public:
    record_dump(const QList<object_data*>& objects, const QList<node_data*>& nodes,
                const QList<component_data*>& components);

    // The place of a record in its list, -1 for none, -2 when not listed.
    int object_at(const object_data* o) const { return o ? objects_.value(o, -2) : -1; }
    int node_at(const node_data* n) const { return n ? nodes_.value(n, -2) : -1; }

    // The lines, in order.
    QStringList lines;

private:
    QHash<const object_data*, int> objects_;
    QHash<const node_data*, int> nodes_;
};

}  // namespace test_records
