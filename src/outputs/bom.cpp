/*
 * Flattens the components of the given sheets into rows of three cells, either one per component
 * or one per distinct value, and turns such rows into lines of text.
 */
#include "outputs/bom.h"

#include "canvas/myGraphicsView.h"
#include "model/records.h"

#include <algorithm>

namespace bom {

QList<QStringList> rows(const QList<myGraphicsView*>& sheets, bool group_by_value)
{
    QList<QStringList> table;
    for (const myGraphicsView* sheet : sheets) {
        for (const component_data* component : sheet->components) {
            if (!group_by_value) {
                table.prepend({component->name, component->value, sheet->name});
                continue;
            }
            // Only grouped rows get here, so cell 2 is the value. R1, R2 and C1 with the values
            // 10k, 10k and 1u end as 1 | C1 | 1u above 2 | R1, R2 | 10k.
            auto same_value = std::find_if(table.begin(), table.end(), [&](const QStringList& row) {
                return row[2] == component->value;
            });
            if (same_value == table.end()) {
                table.prepend({QStringLiteral("1"), component->name, component->value});
            } else {
                (*same_value)[0] = QString::number((*same_value)[0].toInt() + 1);
                (*same_value)[1] += ", " + component->name;
            }
        }
    }
    return table;
}

QString text(const QList<QStringList>& rows)
{
    QString result;
    for (const QStringList& row : rows)
        result += row.join('\t') + "\r\n";
    return result;
}

}  // namespace bom
