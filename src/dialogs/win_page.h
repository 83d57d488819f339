// The modal "Page Format and Labelling" dialog of the current sheet: the page
// size and orientation and the four title-block texts the user types.  The
// dialog keeps no copy of the sheet's values; "Ok" pushes one
// change_page_and_labelling, built from the fields, when they differ from
// the sheet.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class layout_size;

class win_page : public QDialog {
    Q_OBJECT
public:
    win_page(QWidget* parent, Qt::WindowFlags flags);

    // Whether the page size or one of the four texts differs from
    // current_view's (exact comparison).
    bool is_changed();

    // What the sheet is to take, read from the fields.
    qint32 page_width() const;
    qint32 page_height() const;
    QString organization() const;
    QString title() const;
    QString document_number() const;
    QString revision() const;

    layout_size* size = nullptr;
    QLineEdit* organization_edit = nullptr;
    QLineEdit* title_edit = nullptr;
    QLineEdit* doc_number_edit = nullptr;
    QLineEdit* revision_edit = nullptr;

public slots:
    void unicode_input_organization_pressed();
    void unicode_input_title_pressed();
    void unicode_input_doc_num_pressed();
    void unicode_input_rev_pressed();
    void accept() override;
};
