// The modal property dialog of one component.  alias_mode 1: the component
// being edited in a symbol or footprint file (its prefix is edited, the ident
// and value are its own); 0: a component placed in a project (its ident and
// value are edited, the alias is its own).  Every value the dialog does not
// offer holds the component's own.
#pragma once

#include <QDialog>
#include <QString>

struct component_data;

class win_component_prop : public QDialog {
    Q_OBJECT
public:
    win_component_prop(QWidget* parent, Qt::WindowFlags flags, component_data* component,
                       int alias_mode);

    // Whether any result differs from the component.
    bool is_changed();

    component_data* component;
    bool alias_mode;

    // Results, each named after the component field it replaces (name is
    // the ident).
    QString alias;
    QString name;
    QString value;
    quint8 pinnumbervisible;
    quint8 pinnamevisible;
    QString ungatedpins;
    QString devices;
    QString footprintlink;
};
