// The one seam through which the program asks the user blocking questions.
//
// Production code builds every message box through prompt::message_box; the
// box is a QMessageBox with the given icon, title, text and buttons, run
// modally.  A test installs a responder that records the question and answers
// it without showing anything.
//
// Every modal dialog of the program runs through prompt::exec_dialog in the
// same way: it calls exec() on the dialog, or hands the dialog to a test's
// dialog responder instead.
#pragma once

#include <QColor>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QUrl;
class QWidget;

namespace prompt {

// A question as the user would see it.
struct message {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    // Button texts from left to right; empty means the toolkit's single OK button.
    QStringList buttons;
    int default_button = 0;  // index into buttons, -1 for none
    int escape_button = -1;  // index into buttons, -1 for the toolkit's choice
    // A box that remembers where the user left it: when given, the box
    // opens with the geometry the rectangle holds (unless it is null), and
    // the rectangle takes the box's geometry when it closes.
    QRect* geometry = nullptr;
};

// Answers a message with the index of the chosen button (-1: closed without one).
using responder = std::function<int(const message&)>;

// Shows the message box and returns the index of the chosen button, or -1 when
// the box was closed without one.  For the toolkit's OK button the result is 0.
int message_box(QWidget* parent, const message& m);

// Convenience forms.
int message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                const QStringList& buttons = {}, int default_button = 0, int escape_button = -1);

// Installs a responder for tests (an empty function restores the real boxes).
// Returns the one that was installed before.
responder set_responder(responder r);

// Plays the user of a modal dialog: receives the built dialog, may set its
// values and returns the dialog's result code.  To press "Ok" the way the
// user would, it calls dialog->accept() (which runs the dialog's own
// acceptance) and returns dialog->result(); to cancel it returns 0.
using dialog_responder = std::function<int(QDialog*)>;

// Runs the dialog modally and returns its result code (1 after "Ok", 0 after
// "Cancel"), or, while a dialog responder is installed, what that returns.
int exec_dialog(QDialog* dialog);

// Installs a dialog responder for tests (an empty function restores real
// dialogs).  Returns the one that was installed before.
dialog_responder set_dialog_responder(dialog_responder r);

// The desktop's URL handler, which the Help menu's web and mail entries call;
// a test installs a recorder so that no browser or mail program starts.
using url_responder = std::function<bool(const QUrl&)>;

// Opens the address with the desktop's URL handler (or hands it to the
// installed recorder); true when it was opened.
bool open_url(const QUrl& url);

// Installs a URL recorder for tests (an empty function restores the desktop's
// handler).  Returns the one that was installed before.
url_responder set_url_responder(url_responder r);

// A file or directory chooser as the user would see it.
struct file_request {
    enum kind_t { open_file, save_file, directory } kind = open_file;
    QString title;
    QString start;   // start directory or proposed path
    QString filter;  // empty for the directory chooser
};

// Answers a chooser with the chosen path ("" for Cancel).
using file_responder = std::function<QString(const file_request&)>;

// Shows the toolkit's own (non-native) file dialog, or hands the request to
// the installed responder; returns the path as the dialog gives it.
QString file_dialog(QWidget* parent, const file_request& r);

// Installs a file-dialog responder for tests (an empty function restores the
// real dialogs).  Returns the one that was installed before.
file_responder set_file_responder(file_responder r);

// The toolkit's modal colour chooser, without a parent, starting on the
// given colour; an invalid colour when the user cancels.
using colour_responder = std::function<QColor(const QColor&)>;
QColor choose_colour(const QColor& initial);

// Installs a colour-chooser responder for tests (an empty function restores
// the real chooser).  Returns the one that was installed before.
colour_responder set_colour_responder(colour_responder r);

}  // namespace prompt
