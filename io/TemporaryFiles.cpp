// SPDX-License-Identifier: GPL-3.0-or-later
#include "TemporaryFiles.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace kvistra {

namespace {

enum State : int { Free, Filling, Used };

struct Slot {
    char path[PATH_MAX];
    std::atomic<int> state; // lock-free, so safe to read in a signal handler
};
static_assert(std::atomic<int>::is_always_lock_free);

// Few files are pending at once: a picture, a key file, and their old versions
// while a pair is put in place.
std::array<Slot, 16> slots{};

// Holds alive in any thread, and a signal one of them deferred (0 for none).
std::atomic<int> holds{0};
std::atomic<int> deferred{0};
static_assert(std::atomic<int>::is_always_lock_free);

void removeAndReraise(int signal);

void handleWith(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART; // a deferred signal interrupts no other thread's call
    action.sa_mask = endingSignals();
    ::sigaction(signal, &action, nullptr);
}

// The handler reads a slot's path only while the slot is Used: the path is
// written before, and the state cleared before the slot is claimed again.
void removeAndReraise(int signal) {
    if (holds.load() > 0) {
        deferred.store(signal); // raised again when the last hold ends
        return;
    }
    for (const Slot& slot : slots) {
        if (slot.state.load() == Used) {
            ::unlink(slot.path);
        }
    }
    // The signal, delivered once this handler returns, now ends the program with its
    // usual status.
    handleWith(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

int TemporaryFiles::remember(const char* path) noexcept {
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX) {
        return -1;
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        int expected = Free;
        if (slots[i].state.compare_exchange_strong(expected, Filling)) {
            std::memcpy(slots[i].path, path, length + 1);
            slots[i].state.store(Used);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TemporaryFiles::forget(int slot) noexcept {
    if (slot >= 0 && static_cast<std::size_t>(slot) < slots.size()) {
        slots[static_cast<std::size_t>(slot)].state.store(Free);
    }
}

void TemporaryFiles::removeOnSignals() {
    // The faults a program raises itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP,
    // SIGSYS) are handled only while nothing else (a sanitizer) has taken them.
    const sigset_t ending = endingSignals();
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        // A signal the caller chose to ignore (nohup, a background job) stays ignored,
        // and one another part of the program handles stays with it.
        struct sigaction current {};
        if (sigismember(&ending, signal) == 1 && ::sigaction(signal, nullptr, &current) == 0 &&
            current.sa_handler == SIG_DFL) {
            handleWith(signal, removeAndReraise);
        }
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

SignalsHeld::SignalsHeld()
    : blocked_(endingSignals()) {
    holds.fetch_add(1);
}

SignalsHeld::~SignalsHeld() {
    if (holds.fetch_sub(1) == 1) {
        if (const int signal = deferred.exchange(0); signal != 0) {
            // To the program: this thread may be one that leaves it to others.
            ::kill(::getpid(), signal);
        }
    }
}

} // namespace kvistra
