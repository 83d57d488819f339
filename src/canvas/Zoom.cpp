#include "canvas/Zoom.h"

#include "canvas/myGraphicsView.h"
#include "model/documents.h"

#include <QMouseEvent>
#include <QVariant>

namespace {

// Scales current_view so that its scale becomes `scale` device pixels per
// scene unit, as far as the zoom limits allow.
void scale_current_view_to(double scale)
{
    if (current_view == nullptr)
        return;
    current_view->scale_view(scale / current_view->transform().m11());
}

}  // namespace

Zoom::Zoom(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // A typed entry becomes a new last item without data.
    setInsertPolicy(QComboBox::InsertAtBottom);
    setMaxVisibleItems(20);
    setCompleter(nullptr);
    clearFocus();

    text_all_objects = tr("All Objects");
    text_selected_objects = tr("Selected Objects");
    text_page = tr("Page");
    text_page_width = tr("Page Width");
    text_page_height = tr("Page Height");
    text_board = tr("Board");
    text_board_width = tr("Board Width");
    text_board_height = tr("Board Height");

    // Some screens report no physical size; their logical resolution is the
    // best guess then, and it keeps the percentages finite.
    int dpi = physicalDpiX();
    if (dpi <= 0)
        dpi = logicalDpiX();
    if (dpi <= 0)
        dpi = 96;
    base_scale = dpi / 25400.0;

    connect(this, &QComboBox::activated, this, &Zoom::zoom_change);

    // Until the list is first rebuilt its entries carry no data, so choosing
    // one only refreshes the shown percentage.
    clear();
    addItem(QString());
    addItem(text_all_objects);
    addItem(text_selected_objects);
    addItem(text_page);
    addItem(text_page_width);
    addItem(text_page_height);
    addItem(text_board);
    addItem(text_board_width);
    addItem(text_board_height);
}

void Zoom::rebuild_list()
{
    const QString text = currentText();
    clear();
    addItem(text_all_objects, int(entry_all_objects));
    addItem(text_selected_objects, int(entry_selected_objects));
    if (file_type == file_types::project && current_view != nullptr) {
        if (current_view->is_schematic) {
            addItem(text_page, int(entry_page));
            addItem(text_page_width, int(entry_page_width));
            addItem(text_page_height, int(entry_page_height));
        } else {
            addItem(text_board, int(entry_board));
            addItem(text_board_width, int(entry_board_width));
            addItem(text_board_height, int(entry_board_height));
        }
    }
    addItem("10%", int(entry_10));
    addItem("25%", int(entry_25));
    addItem("50%", int(entry_50));
    addItem("75%", int(entry_75));
    addItem("100%", int(entry_100));
    addItem("200%", int(entry_200));
    addItem("400%", int(entry_400));
    setEditText(text);
}

void Zoom::mousePressEvent(QMouseEvent* event)
{
    rebuild_list();
    QComboBox::mousePressEvent(event);
}

int Zoom::typed_percentage(const QString& typed)
{
    QString text = typed;
    if (text.endsWith('%'))
        text.chop(1);
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    // Only the plain decimal form counts: no plus sign, blanks, decimals or
    // leading zeros.  Zero and negative scales would make the view's
    // transformation singular or mirrored.
    if (!ok || QString::number(n) != text || n <= 0)
        return 0;
    return n;
}

void Zoom::zoom_change(int index)
{
    if (current_view == nullptr)
        return;
    const QVariant data = itemData(index);
    if (!data.isValid()) {
        const int percent = typed_percentage(currentText());
        if (percent > 0)
            scale_current_view_to(percent / 100.0 * base_scale);
        show_zoom_factor();
        return;
    }
    switch (data.toInt()) {
    case entry_all_objects: current_view->zoom_to_all(); break;
    case entry_selected_objects: current_view->zoom_to_selection(); break;
    case entry_page:
    case entry_board: current_view->fit_page(); break;
    case entry_page_width:
    case entry_board_width: current_view->fit_page_width(); break;
    case entry_page_height:
    case entry_board_height: current_view->fit_page_height(); break;
    // The fixed percentages leave the text alone: it already shows the entry.
    case entry_10: scale_current_view_to(0.1 * base_scale); break;
    case entry_25: scale_current_view_to(0.25 * base_scale); break;
    case entry_50: scale_current_view_to(0.5 * base_scale); break;
    case entry_75: scale_current_view_to(0.75 * base_scale); break;
    case entry_100: scale_current_view_to(base_scale); break;
    case entry_200: scale_current_view_to(2.0 * base_scale); break;
    case entry_400: scale_current_view_to(4.0 * base_scale); break;
    default: break;
    }
}

void Zoom::show_zoom_factor()
{
    if (current_view == nullptr)
        return;
    const QString text =
        QString::number(100.0 * current_view->transform().m11() / base_scale, 'f', 0) + "%";
    if (text != currentText())
        setEditText(text);
    current_view->setFocus();
}
