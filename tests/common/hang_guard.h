// A watchdog for a call that may never return (a read of a FIFO or of
// /dev/zero): when the guard is still alive after the given time, the test
// program prints which call hung and ends at once with a failure, so that a
// regression fails the suite instead of freezing it.
//
//   {
//       const hang_guard guard("opening a FIFO", 10);
//       window->open_file(fifo);
//   }
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

class hang_guard {
public:
    hang_guard(const QString& what, int seconds)
        : label(what.toUtf8()), watcher([this, seconds] { watch(seconds); })
    {
    }
    hang_guard(const hang_guard&) = delete;
    hang_guard& operator=(const hang_guard&) = delete;
    ~hang_guard()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        woken.notify_all();
        watcher.join();
    }

private:
    void watch(int seconds)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (woken.wait_for(lock, std::chrono::seconds(seconds), [this] { return done; }))
            return;
        std::fprintf(stderr, "FAIL!  : %s did not return within %d s\n", label.constData(),
                     seconds);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }

    QByteArray label;
    std::mutex mutex;
    std::condition_variable woken;
    bool done = false;
    std::thread watcher;  // last: it starts once the members above exist
};
