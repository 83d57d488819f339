// The modal property dialog of one drawing object.  The dialog never changes
// the object: after "Ok" its result members hold the values the object is to
// take, and every value its form does not edit holds the object's own, so
// that copying all of them into the object leaves those unchanged.
#pragma once

#include <QDialog>
#include <QString>

class layout_pad_via;
struct object_data;

class win_object_prop : public QDialog {
    Q_OBJECT
public:
    win_object_prop(QWidget* parent, Qt::WindowFlags flags, object_data* object);

    // Whether the results differ from the object in what the form of its
    // type edits (never for an ident or value).
    bool is_changed();

    object_data* object;
    // The geometry entry of a pad or of a via (none for other objects).
    layout_pad_via* pad_entry = nullptr;
    layout_pad_via* via_entry = nullptr;

    // Results, each named after the object field it replaces.
    double penwidth;
    quint8 fill;
    QString text;
    char textposition;
    quint8 textmirror;
    qint8 text_height;
    quint8 bold;
    quint8 italic;
    quint8 shape;
    qint32 width;
    qint32 height;
    quint8 layerfrom;
    quint8 layerto;
    qint32 drill;
    qint32 number;

public slots:
    void accept() override;
};
