/*
 * Each kind of question follows one path: if a responder is installed for it, that answers and no
 * Qt window or desktop service is used; otherwise the real one runs and blocks until it has a
 * result, except that opening a URL just hands it to the desktop. The responders live in one
 * static slot per function type, which the setters exchange through swap_in(). Callers can restore
 * the previous responder by passing back what a setter returned.
 */
#include "model/prompt.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QUrl>
#include <vector>

namespace prompt {

// The answer installed for each kind of question; empty in production.
// The responder types are distinct std::function types, so the type
// alone picks the slot.
template <typename Responder>
Responder& installed()
{
    // Each template instantiation has its own static, created empty on first use, and a reference
    // is returned so that swap_in() can replace it. Two responders sharing a signature would share
    // a slot.
    static Responder r;
    return r;
}

template <typename Responder>
Responder swap_in(Responder r)
{
    // A moved-from std::function has an unspecified state, so the slot is assigned anew straight
    // away.
    Responder previous = std::move(installed<Responder>());
    installed<Responder>() = std::move(r);
    return previous;
}

responder set_responder(responder r) { return swap_in(std::move(r)); }

int message_box(QWidget* parent, const message& m)
{
    // The responder gets the message alone, without the parent, and the geometry handling below is
    // skipped.
    if (installed<responder>())
        return installed<responder>()(m);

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
    // An index outside the list, such as -1, leaves the choice to Qt.
    if (m.default_button >= 0 && m.default_button < count)
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons[m.default_button]));
    if (m.escape_button >= 0 && m.escape_button < count)
        box.setEscapeButton(buttons[m.escape_button]);
    if (m.geometry != nullptr && !m.geometry->isNull())
        box.setGeometry(*m.geometry);
    box.exec();
    // The geometry is stored whichever way the box was closed.
    if (m.geometry != nullptr)
        *m.geometry = box.geometry();
    // The result comes from the clicked button, since the value of exec() is no index for custom
    // buttons. A null pointer matches no entry and ends in -1.
    QAbstractButton* clicked = box.clickedButton();
    for (int i = 0; i < count; ++i) {
        if (buttons[i] == clicked)
            return i;
    }
    return -1;
}

int message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                const QStringList& buttons, int default_button, int escape_button)
{
    // The geometry pointer keeps its null default, so boxes made this way do not remember their
    // place.
    message m;
    m.icon = icon;
    m.title = title;
    m.text = text;
    m.buttons = buttons;
    m.default_button = default_button;
    m.escape_button = escape_button;
    return message_box(parent, m);
}

dialog_responder set_dialog_responder(dialog_responder r) { return swap_in(std::move(r)); }

int exec_dialog(QDialog* dialog)
{
    if (installed<dialog_responder>())
        return installed<dialog_responder>()(dialog);
    return dialog->exec();
}

url_responder set_url_responder(url_responder r) { return swap_in(std::move(r)); }

bool open_url(const QUrl& url)
{
    if (installed<url_responder>())
        return installed<url_responder>()(url);
    return QDesktopServices::openUrl(url);
}

file_responder set_file_responder(file_responder r) { return swap_in(std::move(r)); }

QString file_dialog(QWidget* parent, const file_request& r)
{
    if (installed<file_responder>())
        return installed<file_responder>()(r);
    // These options apply to all three choosers; symbolic links stay as chosen instead of being
    // replaced by their targets.
    const QFileDialog::Options options =
        QFileDialog::DontResolveSymlinks | QFileDialog::DontUseNativeDialog;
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
    // Reached only when kind holds none of the three enumerators; the empty path reads as Cancel.
    return QString();
}

colour_responder set_colour_responder(colour_responder r) { return swap_in(std::move(r)); }

QColor choose_colour(const QColor& initial)
{
    if (installed<colour_responder>())
        return installed<colour_responder>()(initial);
    return QColorDialog::getColor(initial, nullptr);
}

}  // namespace prompt
