// The "Bill of Materials" of all sheets of the open project: a table of the
// rows that bom::rows gives, sorted by the header's column, saved as
// tab-separated text or copied to the clipboard.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QTableWidget>

class QCheckBox;
class QHBoxLayout;
class myGraphicsView;

class win_bill_of_materials : public QDialog {
    Q_OBJECT
public:
    win_bill_of_materials(QWidget* parent, Qt::WindowFlags flags);

    // The project's sheets in tab order (none unless a project is open).
    static QList<myGraphicsView*> sheets_in_tab_order();

    QTableWidget table;
    QCheckBox* group_by_value = nullptr;
    // The text last built by bom_text.
    QString text;

public slots:
    // Empties and refills the table in the mode of the check box.
    void load_bom();
    // Rebuilds text from the table as it is shown.
    void bom_text();
    void save_as_csv();
    void copy_to_clipboard();

private:
    QHBoxLayout* build_buttons();
};
