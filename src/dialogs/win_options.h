// The modal "Options" dialog: the projects directory, the interface language
// and the direction of the y axis.  "Ok" stores them in prj_directory,
// interface_language and y_axis_up and in the settings store.
#pragma once

#include <QDialog>
#include <QString>

class win_options : public QDialog {
    Q_OBJECT
public:
    win_options(QWidget* parent, Qt::WindowFlags flags);

    // The entries, starting with the current options.
    QString projects_directory;
    QString language;
    bool y_axis_is_up;

public slots:
    void accept() override;
};
