// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkerThread.h"

#include <pthread.h>

namespace kvistra {

// These are the listed signals plus every real-time signal, and the set is emptied first so that
// only these are in it.
sigset_t endingSignals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                             SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                             SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS}) {
        sigaddset(&ending, signal);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        sigaddset(&ending, signal);
    }
    return ending;
}

sigset_t sentEndingSignals() {
    sigset_t sent = endingSignals();
    // Blocked, a fault the thread itself raises would end the program at once,
    // past any handler.
    for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS}) {
        // Removing the faults leaves only the signals sent from outside.
        sigdelset(&sent, fault);
    }
    return sent;
}

BlockedSignals::BlockedSignals(const sigset_t& blocked) {
    // The mask from before is kept in previous_, so the destructor restores exactly it, even if
    // some of these signals were already blocked.
    pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
}

BlockedSignals::~BlockedSignals() {
    // SIG_SETMASK puts back the whole earlier mask rather than unblocking the set.
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace kvistra
