/*
 * Answers the program's questions from queues and records what was asked. The responders keep a
 * pointer to the seam, so remove has to run before it is destroyed. Installing clears the records
 * but leaves queued answers and paths alone.
 */
#include "seam_fixture.h"

namespace tools_test {

void seam::install()
{
    asked.clear();
    choosers.clear();
    prompt::set_responder([this](const prompt::message& m) {
        asked.append(m);
        const int answer = answers.isEmpty() ? default_answer : answers.takeFirst();
        return answer == escape_key ? m.escape_button : answer;
    });
    prompt::set_file_responder([this](const prompt::file_request& r) {
        choosers.append(r);
        return paths.isEmpty() ? QString() : paths.takeFirst();
    });
    prompt::set_dialog_responder([](QDialog*) { return 0; });
}

void seam::remove()
{
    prompt::set_responder({});
    prompt::set_file_responder({});
    prompt::set_dialog_responder({});
}

}  // namespace tools_test
