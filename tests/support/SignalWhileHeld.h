// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/WorkerThread.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace kvistra::test {

// The thread that took the signal.
inline std::atomic<pid_t> signalTakenBy{0};

inline void noteTaker(int /*signal*/) {
    signalTakenBy.store(::gettid());
}

// Runs `withWorkers` (which starts some worker threads and calls its argument
// while they live), holding the ending signals on this thread and sending SIGTERM
// to the process meanwhile, then ends the process. Exit status 0 when the signal
// waited for this thread and was taken on it; 1 when a worker took it; 2 when it
// was never taken; 3 when another thread took it after. Meant for a child process
// (EXPECT_EXIT).
[[noreturn]] inline void
sendWhileHeld(const std::function<void(const std::function<void()>&)>& withWorkers) {
    struct sigaction action {};
    action.sa_handler = noteTaker;
    ::sigaction(SIGTERM, &action, nullptr);
    int status = 2;
    withWorkers([&status] {
        {
            const BlockedSignals held(endingSignals());
            ::kill(::getpid(), SIGTERM);
            // Long enough for an idle worker to be woken for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (signalTakenBy.load() != 0) {
                status = 1;
                return;
            }
        }
        const pid_t taker = signalTakenBy.load();
        status = taker == ::gettid() ? 0 : (taker == 0 ? 2 : 3);
    });
    std::_Exit(status);
}

} // namespace kvistra::test
