// The one seam through which the program asks the user blocking questions.
//
// Production code builds every message box through prompt::message_box; the
// box is a QMessageBox with the given icon, title, text and buttons, run
// modally.  A test installs a responder that records the question and answers
// it without showing anything.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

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
};

// Answers a message with the index of the chosen button (-1: closed without one).
using responder = std::function<int(const message&)>;

// Shows the message box and returns the index of the chosen button, or -1 when
// the box was closed without one.  For the toolkit's OK button the result is 0.
int message_box(QWidget* parent, const message& m);

// Convenience forms.
int message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                const QString& text, const QStringList& buttons = {},
                int default_button = 0, int escape_button = -1);

// Installs a responder for tests (an empty function restores the real boxes).
// Returns the one that was installed before.
responder set_responder(responder r);

} // namespace prompt
