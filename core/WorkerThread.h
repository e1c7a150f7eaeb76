// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <thread>
#include <utility>

namespace kvistra {

// The signals whose default action ends the program.
sigset_t endingSignals();

// endingSignals() less the faults a thread raises itself (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGTRAP, SIGSYS): the ones sent to the program from outside.
sigset_t sentEndingSignals();

// Blocks the given signals on the calling thread while it lives. (No parameter is
// called "signals": Qt defines that word away.)
class BlockedSignals {
public:
    explicit BlockedSignals(const sigset_t& blocked);
    ~BlockedSignals();
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

private:
    sigset_t previous_{};
};

// Starts a thread that leaves sentEndingSignals() to the thread that started the
// program's work: a thread that holds them while a file it still needs lies under
// a temporary name must not have them taken by another thread, whose handler would
// remove that file. Every thread the program starts is started here. Throws
// std::system_error as std::jthread does.
template <typename Function> std::jthread startWorkerThread(Function&& function) {
    // A new thread inherits the mask of the thread that creates it.
    const BlockedSignals blocked(sentEndingSignals());
    return std::jthread(std::forward<Function>(function));
}

} // namespace kvistra
