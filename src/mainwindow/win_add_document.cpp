/*
 * Builds the dialog that adds a document to the project and carries out the addition. One index, 0
 * to 2, ties together the radio button, the name field and the doc_kind passed to the main window,
 * so the three must stay in the same order. Switching the type only shows another field; nothing
 * is created until accept has had the name checked. The global main_window must be set before the
 * dialog is constructed.
 */
#include "mainwindow/win_add_document.h"

#include "dialogs/dialog_buttons.h"
#include "model/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

win_add_document::win_add_document(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Add"));
    setModal(true);

    auto* outer = outer_layout(new QGridLayout(this));

    auto* group = new QGroupBox(tr("Type"));
    auto* grid = new QGridLayout(group);
    const QString texts[3] = {tr("New Schematic"), tr("New Board"), tr("New Info")};
    const char* icons[3] = {":/Resources/schematic.png", ":/Resources/board.png",
                            ":/Resources/script.png"};
    for (int kind = 0; kind < 3; ++kind) {
        kind_buttons[kind] = new QRadioButton(texts[kind]);
        kind_buttons[kind]->setIcon(QIcon(icons[kind]));
        kind_buttons[kind]->setIconSize(QSize(24, 22));
        name_fields[kind] = new QLineEdit(main_window->default_document_name(doc_kind(kind)));
        name_fields[kind]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(kind_buttons[kind], kind, 0);
        grid->addWidget(name_fields[kind], kind, 1);
    }
    // The first kind is checked before toggled is connected, so change_type does not run here and
    // the other two fields are hidden by hand below.
    kind_buttons[0]->setChecked(true);
    // A project has at most one board.
    kind_buttons[1]->setEnabled(board_view == nullptr);
    name_fields[1]->hide();
    name_fields[2]->hide();
    for (QRadioButton* button : kind_buttons)
        connect(button, &QRadioButton::toggled, this, &win_add_document::change_type);
    outer->addWidget(group, 0, 0);

    QHBoxLayout* buttons = new_button_row();
    QPushButton* ok = add_row_button(buttons, tr("Ok"));
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &win_add_document::accept);
    QPushButton* cancel = add_row_button(buttons, tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    outer->addLayout(buttons, 1, 0);
}

// Switching type emits toggled twice, once for the button that goes off and once for the one that
// goes on. Each call recomputes all three fields, so the argument is not needed. A hidden field
// keeps the text typed into it.
void win_add_document::change_type(bool checked)
{
    Q_UNUSED(checked);
    for (int kind = 0; kind < 3; ++kind)
        name_fields[kind]->setVisible(kind_buttons[kind]->isChecked());
}

void win_add_document::accept()
{
    // The search stops at 2 without testing that button: with "New Board" checked, index 0 fails,
    // 1 matches and kind is 1; if neither of the first two is checked, kind is 2.
    int kind = 0;
    while (kind < 2 && !kind_buttons[kind]->isChecked())
        ++kind;
    const QString name = name_fields[kind]->text();
    // The null widget says that no existing document owns this name; rename_doc passes the
    // document's widget instead.
    if (!main_window->check_document_name(name, nullptr))
        return;
    main_window->add_document(doc_kind(kind), name);
    main_window->documents_changed = true;
    main_window->update_tab_mark(-1);
    // The base class is named explicitly, as a plain accept() would call this override again.
    QDialog::accept();
}
