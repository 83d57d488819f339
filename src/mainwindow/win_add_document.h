// The modal "Add" dialog of the documents manager: a new sheet, board or
// text document for the open project, each with a proposed free name.
#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;

class win_add_document : public QDialog {
    Q_OBJECT
public:
    win_add_document(QWidget* parent, Qt::WindowFlags flags);

    // Proposed names of a sheet, a board and a text document; only the
    // field of the chosen kind shows.
    QLineEdit* name_fields[3] = {};
    // "New Schematic", "New Board", "New Info": the index of the checked one
    // is the kind of document to create.
    QRadioButton* kind_buttons[3] = {};

public slots:
    void change_type(bool checked);
    // Adds the document when its name is free; otherwise the dialog stays
    // open (the name check has warned).
    void accept() override;
};
