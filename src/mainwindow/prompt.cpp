/*
 * Puts blocking questions, dialogs, file choices and URL opening behind replaceable functions.
 * Each of the four kinds keeps its own responder in a static variable; when one is installed it
 * gets the request and its answer is returned as is, otherwise the real Qt call is made. Each
 * setter hands back the previous responder, so a caller can put it back afterwards. The responders
 * are plain shared state without locking.
 */
#include "mainwindow/prompt.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QUrl>
#include <vector>

namespace prompt {

// A static local is built on the first call, so a responder can be installed even while other
// files' globals are still being initialised. The reference lets set_responder overwrite it in
// place.
static responder& installed()
{
    static responder r;
    return r;
}

// The old responder is copied out before it is overwritten. Passing an empty function makes the
// test in message_box fail, which brings the real boxes back.
responder set_responder(responder r)
{
    responder previous = installed();
    installed() = std::move(r);
    return previous;
}

// Translates between list indexes and Qt's button objects. With {"&Yes", "&No"}, a click on the
// second button returns 1; with an empty list the lone OK button returns 0.
int message_box(QWidget* parent, const message& m)
{
    if (installed())
        return installed()(m);

    QMessageBox box(m.icon, m.title, m.text, QMessageBox::NoButton, parent);
    std::vector<QAbstractButton*> buttons;
    if (m.buttons.isEmpty()) {
        buttons.push_back(box.addButton(QMessageBox::Ok));
    } else {
        for (const QString& text : m.buttons) {
            // Roles only place the buttons; the order of the list is kept by
            // giving all of them the same role.
            buttons.push_back(box.addButton(text, QMessageBox::ActionRole));
        }
    }
    const int count = static_cast<int>(buttons.size());
    // An index outside the list, such as -1, is skipped and leaves the choice to Qt. With several
    // buttons of the same role Qt finds no escape button by itself, so the Esc key then does
    // nothing.
    if (m.default_button >= 0 && m.default_button < count)
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons[m.default_button]));
    if (m.escape_button >= 0 && m.escape_button < count)
        box.setEscapeButton(buttons[m.escape_button]);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (int i = 0; i < count; ++i) {
        if (buttons[i] == clicked)
            return i;
    }
    return -1;
}

// Packs its arguments into a message and uses the other form, so a responder sees both forms
// alike.
int message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                const QString& text, const QStringList& buttons, int default_button,
                int escape_button)
{
    message m;
    m.icon = icon;
    m.title = title;
    m.text = text;
    m.buttons = buttons;
    m.default_button = default_button;
    m.escape_button = escape_button;
    return message_box(parent, m);
}

static dialog_responder& installed_dialog_responder()
{
    static dialog_responder r;
    return r;
}

dialog_responder set_dialog_responder(dialog_responder r)
{
    dialog_responder previous = installed_dialog_responder();
    installed_dialog_responder() = std::move(r);
    return previous;
}

// The responder receives the live dialog and can fill in its fields before returning a result
// code; the dialog is then not run here.
int exec_dialog(QDialog* dialog)
{
    if (installed_dialog_responder())
        return installed_dialog_responder()(dialog);
    return dialog->exec();
}

static url_responder& installed_url_responder()
{
    static url_responder r;
    return r;
}

url_responder set_url_responder(url_responder r)
{
    url_responder previous = installed_url_responder();
    installed_url_responder() = std::move(r);
    return previous;
}

bool open_url(const QUrl& url)
{
    if (installed_url_responder())
        return installed_url_responder()(url);
    return QDesktopServices::openUrl(url);
}

static file_responder& installed_file_responder()
{
    static file_responder r;
    return r;
}

file_responder set_file_responder(file_responder r)
{
    file_responder previous = installed_file_responder();
    installed_file_responder() = std::move(r);
    return previous;
}

// Returns the chosen path, or an empty string when the user cancels. Symbolic links stay
// unresolved, so the path is the one the user picked.
QString file_dialog(QWidget* parent, const file_request& r)
{
    if (installed_file_responder())
        return installed_file_responder()(r);
    const QFileDialog::Options options = QFileDialog::DontResolveSymlinks | QFileDialog::DontUseNativeDialog;
    switch (r.kind) {
    case file_request::open_file:
        return QFileDialog::getOpenFileName(parent, r.title, r.start, r.filter, nullptr, options);
    case file_request::save_file:
        // The caller completes the extension first and asks about
        // overwriting the completed path itself.
        return QFileDialog::getSaveFileName(parent, r.title, r.start, r.filter, nullptr,
                                            options | QFileDialog::DontConfirmOverwrite);
    case file_request::directory:
        return QFileDialog::getExistingDirectory(parent, r.title, r.start,
                                                 options | QFileDialog::ShowDirsOnly);
    }
    // Reached only when kind holds none of the three handled values; the result then looks like a
    // cancelled dialog.
    return QString();
}

} // namespace prompt
