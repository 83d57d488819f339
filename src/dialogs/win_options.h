// The modal "Options" dialog: the projects directory, the interface language
// and the direction of the y axis, plus the (fixed) library and font folders,
// each with a button that shows it in the desktop's file browser.  "Ok"
// stores the three options in prj_directory, interface_language and
// y_axis_up and in the settings store; Cancel leaves both untouched.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

class win_options : public QDialog {
    Q_OBJECT
public:
    win_options(QWidget* parent, Qt::WindowFlags flags);

    QLineEdit* prj_directory_edit;
    QComboBox* language_combo;
    QRadioButton* up_radio;
    QRadioButton* down_radio;
    QTabWidget* tabs;

public slots:
    void change_prj_directory();
    void change_ssf_directory();
    void change_pff_directory();
    void change_ivf_directory();
    void accept() override;
};

// The address under which the desktop's file browser shows a local folder.
// Built from the path as a local file, so that '#', '?' or '%' in a folder
// name stay part of the path.
class QUrl;
QUrl folder_url(const QString& directory);
