// The question seam as the tool tests answer it: every message box is
// recorded and answered from a queue (then with a default), every file
// chooser likewise.
#pragma once

#include "model/prompt.h"

#include <QList>
#include <QStringList>

namespace tools_test {

// An answer that presses Escape: the box's escape button.
constexpr int escape_key = -2;

struct seam {
    QList<prompt::message> asked;
    QList<int> answers;      // button index per question, in order
    int default_answer = 0;  // once the queue is empty
    QList<prompt::file_request> choosers;
    QStringList paths;  // chosen path per chooser ("" cancels)

    void install();
    void remove();
};

}  // namespace tools_test
