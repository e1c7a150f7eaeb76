// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/TemporaryFiles.h"

#include "support/TempFolder.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace kvistra {
namespace {

// A thread a library started (the toolkit's, say) leaves no signal to anyone and
// may take the one sent while a file is held. The file must outlive the hold all
// the same, and the program end with the signal once the hold ends.
TEST(SignalsHeldDeathTest, ASignalAnotherThreadTakesWaitsForTheHoldToEnd) {
    const test::TempFolder folder;
    const std::string held = folder / "bild.bmp.XXXXXX";
    const std::string survived = folder / "survived";
    std::ofstream(held) << "the old key";
    EXPECT_EXIT(
        {
            TemporaryFiles::removeOnSignals();
            TemporaryFiles::remember(held.c_str());
            std::atomic<bool> stop{false};
            // A plain thread, started as a library would: every signal open to it.
            std::thread foreign([&stop] {
                while (!stop.load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
            {
                const SignalsHeld hold;
                ::kill(::getpid(), SIGTERM);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                if (std::filesystem::exists(held)) {
                    std::ofstream(survived) << "yes";
                }
            }
            std::this_thread::sleep_for(std::chrono::seconds(2));
            stop.store(true);
            foreign.join();
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
    EXPECT_TRUE(std::filesystem::exists(survived)) << "the hold did not keep the file";
    EXPECT_FALSE(std::filesystem::exists(held)) << "the signal, once let through, removes it";
}

} // namespace
} // namespace kvistra
