// The texts of the sheets' title blocks that the program fills in itself:
// the date (once, when the user left it empty) and the page number.
#include "mainwindow/win_main.h"

#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "model/records.h"

#include <QDate>
#include <QLocale>

void win_main::update_title_blocks()
{
    const int count = sheet_views.size();
    for (int i = 0; i < count; ++i) {
        myGraphicsView* sheet = sheet_views.at(i);
        if (!sheet->title_date || !sheet->title_page)
            continue;
        if (sheet->title_date->text.isEmpty()) {
            // Month names as the user's locale writes them.
            sheet->title_date->text = QLocale().toString(QDate::currentDate(), "d MMMM yyyy");
            update_object_geometry(sheet->title_date);
        }
        sheet->title_page->text = QString("Page %1/%2").arg(i + 1).arg(count);
        update_object_geometry(sheet->title_page);
    }
}
