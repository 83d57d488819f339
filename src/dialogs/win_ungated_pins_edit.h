// The editor of one ungated pin of a symbol: a pin number that exists only on
// the footprint, and the net that pin joins.  The caller reads pin_edit and
// net_edit after an accepted exec(); the dialog changes no document.
#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;

class win_ungated_pins_edit : public QDialog {
    Q_OBJECT
public:
    // A row below 0 is a new entry: both fields start empty.
    win_ungated_pins_edit(QWidget* parent, Qt::WindowFlags flags, int row, const QString& pin,
                          const QString& net);

    // True when no pin of the symbol bears the number (in a project the
    // members of the component whose properties are open, elsewhere every
    // object of the open symbol) and no other row of the ungated-pin table
    // (other_rows) names it.
    bool pin_is_free(int pin) const;

    QLineEdit* pin_edit = nullptr;
    QLineEdit* net_edit = nullptr;
    // The pin texts of the table's other rows, filled by the caller.
    QStringList other_rows;

public slots:
    void accept() override;
};
