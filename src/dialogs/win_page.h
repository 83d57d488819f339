// The modal "Page Format and Labelling" dialog of the current sheet.  After
// "Ok" it holds the page size and the four title-block texts the sheet is to
// take.
#pragma once

#include <QDialog>
#include <QString>

class win_page : public QDialog {
    Q_OBJECT
public:
    win_page(QWidget* parent, Qt::WindowFlags flags);

    // Whether the page size or one of the four texts differs from
    // current_view's.
    bool is_changed();

    qint32 page_width = 0;
    qint32 page_height = 0;
    QString organization;
    QString title;
    QString document_number;
    QString revision;

public slots:
    void accept() override;
};
