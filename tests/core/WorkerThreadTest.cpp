// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/WorkerThread.h"

#include "core/ChunksAhead.h"
#include "support/SignalWhileHeld.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <span>
#include <thread>
#include <utility>

namespace kvistra {
namespace {

using test::sendWhileHeld;

// A signal sent to the program while a thread holds the ending signals waits for
// that thread, however many workers live: otherwise a worker's handler would
// remove a file the holder still needs.
TEST(WorkerThreadDeathTest, WorkersLeaveSentSignalsToTheThreadThatHoldsThem) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(sendWhileHeld([](const std::function<void()>& meanwhile) {
                    const std::jthread worker = startWorkerThread([](const std::stop_token& stop) {
                        while (!stop.stop_requested()) {
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        }
                    });
                    meanwhile();
                }),
                testing::ExitedWithCode(0), "");
    EXPECT_EXIT(sendWhileHeld([](const std::function<void()>& meanwhile) {
                    bool sent = false;
                    // Many small chunks: the workers wait for a free slot while one is used.
                    makeChunksAhead(
                        64, 1, [](std::size_t, std::span<Colour>) {},
                        [&](std::span<const Colour>) {
                            if (!std::exchange(sent, true)) {
                                meanwhile();
                            }
                        });
                }),
                testing::ExitedWithCode(0), "");
}

// A fault a worker raises itself is still its own: blocked, it would end the
// program past every handler.
TEST(WorkerThread, LeavesTheFaultsUnblocked) {
    const sigset_t sent = sentEndingSignals();
    for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS}) {
        EXPECT_EQ(sigismember(&sent, fault), 0) << fault;
    }
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGRTMIN}) {
        EXPECT_EQ(sigismember(&sent, signal), 1) << signal;
    }
}

} // namespace
} // namespace kvistra
