/*
 * Edits the page size and the title-block texts of the sheet in current_view. The constructor
 * copies the sheet's values into the fields, the accessors read them back, and is_changed()
 * compares the two. accept() checks the size entries first and then pushes one undoable command,
 * built from the accessors, so the whole edit is a single undo step. Without a current view the
 * dialog still opens, with a default size and empty texts, and "Ok" just closes it.
 */
#include "dialogs/win_page.h"

#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/layout_length.h"
#include "dialogs/layout_size.h"
#include "dialogs/win_unicode_input.h"
#include "model/documents.h"
#include "model/commands/commands_property.h"
#include "model/records.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Text of a title-block object; empty when the view has none.
QString block_text(const object_data* object)
{
    return object != nullptr ? object->text : QString();
}

}  // namespace

win_page::win_page(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Page Format and Labelling"));
    setModal(true);
    auto* grid = outer_layout(new QGridLayout(this));

    myGraphicsView* view = current_view;
    // Without a view, entry 3 of page_size_table stands in, with its short side as the width, thus
    // upright. The index passed to layout_size is then also 3, so that the listed format and the
    // two lengths agree.
    const int width = view != nullptr ? view->page_width : page_size_table[3].short_side;
    const int height = view != nullptr ? view->page_height : page_size_table[3].long_side;
    const int index = view != nullptr ? view->page_size_index() : 3;
    size = new layout_size(index, width, height, true);
    grid->addLayout(size, 0, 0);

    auto* labelling = new QGroupBox(tr("Labelling"));
    auto* fields = new QGridLayout(labelling);
    const QString captions[4] = {tr("Organization"), tr("Title"), tr("Document Number"),
                                 tr("Revision")};
    // Addresses of the members, so that the loop below can create each field and store it in its
    // own member. captions, edits, objects and pressed run in parallel and must keep one order: i
    // = 2 joins "Document Number", doc_number_edit, title_doc_number and
    // unicode_input_doc_num_pressed.
    QLineEdit** edits[4] = {&organization_edit, &title_edit, &doc_number_edit, &revision_edit};
    const object_data* objects[4] = {nullptr, nullptr, nullptr, nullptr};
    if (view != nullptr) {
        objects[0] = view->title_organization;
        objects[1] = view->title_title;
        objects[2] = view->title_doc_number;
        objects[3] = view->title_revision;
    }
    // The clicked signal does not say which field its button belongs to, so each row gets a slot
    // of its own.
    void (win_page::*pressed[4])() = {
        &win_page::unicode_input_organization_pressed, &win_page::unicode_input_title_pressed,
        &win_page::unicode_input_doc_num_pressed, &win_page::unicode_input_rev_pressed};
    for (int i = 0; i < 4; ++i) {
        *edits[i] = new QLineEdit(block_text(objects[i]));
        QToolButton* keyboard = new_keyboard_tool_button();
        connect(keyboard, &QToolButton::clicked, this, pressed[i]);
        fields->addWidget(new QLabel(captions[i]), i, 0);
        fields->addWidget(*edits[i], i, 1);
        fields->addWidget(keyboard, i, 2);
    }
    // Rows 0 to 3 hold the fields; the empty row 4 takes the spare height.
    fields->setRowStretch(4, 1);
    grid->addWidget(labelling, 0, 1);

    QHBoxLayout* row = new_button_row();
    add_ok_cancel(row, this);
    // A column span of -1 stretches the button row to the last column, below both the size and the
    // labelling.
    grid->addLayout(row, 1, 0, 1, -1);
}

qint32 win_page::page_width() const { return size->width_entry->value; }
qint32 win_page::page_height() const { return size->height_entry->value; }
QString win_page::organization() const { return organization_edit->text(); }
QString win_page::title() const { return title_edit->text(); }
QString win_page::document_number() const { return doc_number_edit->text(); }
QString win_page::revision() const { return revision_edit->text(); }

// A missing title-block object counts as an empty text, so leaving its field blank is no change
// while typing into it is one. With no view there is nothing to compare, and the answer is false.
bool win_page::is_changed()
{
    myGraphicsView* view = current_view;
    if (view == nullptr)
        return false;
    return page_width() != view->page_width || page_height() != view->page_height
           || organization() != block_text(view->title_organization)
           || title() != block_text(view->title_title)
           || document_number() != block_text(view->title_doc_number)
           || revision() != block_text(view->title_revision);
}

void win_page::unicode_input_organization_pressed() { open_unicode_input(this, organization_edit); }
void win_page::unicode_input_title_pressed() { open_unicode_input(this, title_edit); }
void win_page::unicode_input_doc_num_pressed() { open_unicode_input(this, doc_number_edit); }
void win_page::unicode_input_rev_pressed() { open_unicode_input(this, revision_edit); }

// Reads the dialog once and delegates with plain values, so the dialog pointer is not handed on to
// the other constructor. The braces fill page_labelling by position; the order of the six
// accessors has to follow its members.
change_page_and_labelling::change_page_and_labelling(const win_page* dialog)
    : change_page_and_labelling(page_labelling{dialog->page_width(), dialog->page_height(),
                                               dialog->organization(), dialog->title(),
                                               dialog->document_number(), dialog->revision()})
{
}

void win_page::accept()
{
    // A custom size typed out of range is shown red and held at the bound:
    // say so instead of storing the bound.
    if (size->width_entry->check_valid(tr("Width"))
        || size->height_entry->check_valid(tr("Height")))
        return;
    // The view is tested again here because the lines below dereference it.
    if (current_view != nullptr && is_changed()) {
        // With updates off, the view does not paint while the command is being pushed. Turning
        // them on again schedules a repaint that shows the finished state.
        current_view->setUpdatesEnabled(false);
        current_view->undo_stack.push(new change_page_and_labelling(this));
        current_view->setUpdatesEnabled(true);
    }
    QDialog::accept();
}
