// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/WorkerThread.h"

#include <QCoreApplication>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>

namespace kvistra {

// Runs work on a thread of its own while the windows go on repainting, so that
// reading a large picture does not freeze them; what the user types or clicks
// meanwhile waits until the work is done. Work must not touch any widget.
template <typename Work> auto whileRepainting(Work work) -> decltype(work()) {
    std::packaged_task<decltype(work())()> task(std::move(work));
    std::future result = task.get_future();
    std::jthread thread;
    try {
        thread = startWorkerThread([&task] { task(); });
    } catch (const std::system_error&) {
        task(); // no thread to be had: the windows wait
    }
    while (result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    return result.get();
}

} // namespace kvistra
