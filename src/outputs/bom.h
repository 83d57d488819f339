// The rows and the text of the bill of materials, without any window.
//
// Grouped, one row per exact value (letter case counts, an empty value is a
// value): the count, the reference designators joined by ", " in sheet and
// component order, the value.  Ungrouped, one row per component: its
// designator, its value and the name of its sheet.  New rows go in at the
// top, as the table shows them before it sorts.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class myGraphicsView;

namespace bom {

// The three cells of every row, top row first, of the components of the
// sheets in the order given.
QList<QStringList> rows(const QList<myGraphicsView*>& sheets, bool group_by_value);

// The rows as tab-separated lines, each ended by CR LF; no header line.
QString text(const QList<QStringList>& rows);

}  // namespace bom
