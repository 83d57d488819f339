// Shared pieces of the property-dialog tests: the question seam answered
// (question_recorder), "Ok" pressed as the user would, the pins of a
// headless symbol, the rows of a pair table and the footprint browser played.
#pragma once

#include "board_builder.h"

#include "dialogs/win_add_component.h"
#include "fileio/library_preview.h"
#include "model/program.h"
#include "model/prompt.h"
#include "model/records.h"
#include "model/tables.h"

#include <QDialog>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QStringList>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>

// Every message box is recorded and answered with `answer` (the first button
// at the start), every modal dialog a slot opens goes to `on_dialog`
// (cancelled while it is empty).  Everything is put back when the recorder
// goes.

struct question_recorder {
    QList<prompt::message> asked;
    int answer = 0;
    std::function<int(QDialog*)> on_dialog;

    question_recorder()
    {
        prompt::set_responder([this](const prompt::message& m) {
            asked << m;
            return answer;
        });
        prompt::set_dialog_responder([this](QDialog* d) { return on_dialog ? on_dialog(d) : 0; });
    }
    ~question_recorder()
    {
        prompt::set_responder({});
        prompt::set_dialog_responder({});
    }
    question_recorder(const question_recorder&) = delete;
    question_recorder& operator=(const question_recorder&) = delete;

    // The texts of the boxes asked so far.
    QStringList texts() const
    {
        QStringList list;
        for (const prompt::message& m : asked)
            list << m.text;
        return list;
    }
};

// Presses "Ok" the way the user would: the dialog's own acceptance runs, and
// the result tells whether it closed.
inline int press_ok(QDialog* dialog)
{
    dialog->setResult(QDialog::Rejected);
    dialog->accept();
    return dialog->result();
}

// A pin of the number at (x, 0) pointing right, a member of the component
// when one is given.
inline object_data* add_pin(test_board::board& b, int x, int number,
                            component_data* owner = nullptr)
{
    auto* pin = new object_data(object_type::pin);
    pin->node1 = b.node(x, 0);
    pin->node1->terminal = pin;
    pin->number = number;
    pin->textposition = orientation::right;
    if (owner != nullptr)
        add_to_component(owner, pin);
    return b.add(pin);
}

// The rows of a two-column table as "first=second", top to bottom.
inline QStringList rows(const QTableWidget* table)
{
    QStringList list;
    for (int r = 0; r < table->rowCount(); ++r)
        list << table->item(r, 0)->text() + "=" + table->item(r, 1)->text();
    return list;
}

// Plays the library browser in footprint mode: the item of the link made
// current and "Ok" pressed (Cancel for an empty link or another dialog).
// "Ok" is pressed through the seam even when the preview could not read the
// file, which stands for a file that goes bad between the preview and the
// choice.
inline int choose_in_browser(QDialog* dialog, const QString& link)
{
    auto* browser = qobject_cast<win_add_component*>(dialog);
    if (browser == nullptr || link.isEmpty())
        return 0;
    for (QTreeWidgetItem* item : browser->part_items) {
        if (item->text(2) == link)
            browser->tree->setCurrentItem(item);
    }
    return press_ok(browser);
}

// A footprint library of the test's own with copies of the starter
// footprints of the source tree, made pff_directory between init() and
// cleanup().
class footprint_library_fixture {
protected:
    QTemporaryDir library;
    QString saved_pff;

    // In initTestCase(): the stroke font, the layer keys the reader knows,
    // the preview document, and the footprints copied.
    bool make_library(const QStringList& footprints)
    {
        test_board::load_source_font();
        fill_table_names();
        create_library_preview();
        for (const QString& name : footprints) {
            if (!QFile::copy(QString(TARNIX_SOURCE_DIR) + "/Library/PCB/" + name,
                             library.path() + "/" + name))
                return false;
        }
        return true;
    }
    void use_library()
    {
        saved_pff = pff_directory;
        pff_directory = library.path();
    }
    void restore_library() { pff_directory = saved_pff; }
};
