#include "dialogs/win_page.h"

#include "dialogs/dialog_buttons.h"
#include "canvas/myGraphicsView.h"
#include "mainwindow/documents.h"
#include "model/commands_property.h"
#include "model/records.h"

// Text of a title-block object; empty when the view has none.
static QString block_text(const object_data* object)
{
    return object != nullptr ? object->text : QString();
}

win_page::win_page(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Page Format and Labelling"));
    setModal(true);
    if (current_view != nullptr) {
        page_width = current_view->page_width;
        page_height = current_view->page_height;
        organization = block_text(current_view->title_organization);
        title = block_text(current_view->title_title);
        document_number = block_text(current_view->title_doc_number);
        revision = block_text(current_view->title_revision);
    }
    add_dialog_buttons(this, true);
}

bool win_page::is_changed()
{
    if (current_view == nullptr)
        return false;
    return page_width != current_view->page_width || page_height != current_view->page_height
        || organization != block_text(current_view->title_organization)
        || title != block_text(current_view->title_title)
        || document_number != block_text(current_view->title_doc_number)
        || revision != block_text(current_view->title_revision);
}

void win_page::accept()
{
    if (current_view != nullptr && is_changed())
        current_view->undo_stack.push(new change_page_and_labelling(this));
    QDialog::accept();
}
