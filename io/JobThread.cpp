// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobThread.h"

#include "core/WorkerThread.h"

#include <system_error>

namespace kvistra {

JobThread::JobThread() {
    try {
        // If the thread cannot start, thread_ stays unjoinable and start() runs each job on the
        // caller.
        thread_ = startWorkerThread([this](const std::stop_token& stop) { run(stop); });
    } catch (const std::system_error&) {
        // No thread: start() runs each job itself.
    }
}

JobThread::~JobThread() {
    wait();
}

void JobThread::start(std::function<void()> job) {
    if (!thread_.joinable()) {
        job();
        return;
    }
    std::unique_lock lock(mutex_);
    // Only one job at a time: a new job waits until running_ is cleared by the worker.
    changed_.wait(lock, [this] { return !running_; });
    job_ = std::move(job);
    running_ = true;
    lock.unlock();
    changed_.notify_all();
}

void JobThread::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !running_; });
}

void JobThread::run(const std::stop_token& stop) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            // Returns false when a stop is requested before any job is set.
            if (!changed_.wait(lock, stop, [this] { return running_; })) {
                return; // stopped with nothing to run
            }
            job = std::move(job_);
        }
        job();
        {
            const std::lock_guard lock(mutex_);
            // Cleared only after the job returns, so wait() and the next start() block until the
            // job is done.
            running_ = false;
        }
        changed_.notify_all();
    }
}

} // namespace kvistra
