// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowJobs.h"

#include "core/WorkerThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QWidget>
#include <atomic>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

namespace kvistra {

struct WindowJobs::Running {
    enum State { Going, Stopped, PastStopping };
    std::atomic<State> state{Going};
    std::jthread thread;
    // The latest progress not yet shown: the window takes it when it gets to it, so
    // a fast engine never floods the event queue.
    std::mutex progressLock;
    std::optional<Progress> latest;
    bool progressPosted = false;
};

class WindowJobs::Reporter final : public JobProgress {
public:
    Reporter(WindowJobs& owner, std::shared_ptr<Running> job)
        : owner_(owner)
        , job_(std::move(job)) {}

    void caption(StatusCaption caption) override {
        post([caption](WindowJobs& owner) { owner.display_.caption(caption); });
    }

    void progress(const Progress& progress) override {
        const std::scoped_lock lock(job_->progressLock);
        job_->latest = progress;
        if (job_->progressPosted) {
            return;
        }
        job_->progressPosted = true;
        post([job = job_](WindowJobs& owner) {
            std::optional<Progress> shown;
            {
                const std::scoped_lock taken(job->progressLock);
                shown.swap(job->latest);
                job->progressPosted = false;
            }
            if (shown) {
                owner.display_.progress(*shown);
            }
        });
    }

    bool stopped() const override { return job_->state.load() == Running::Stopped; }

    void pastStopping() override {
        Running::State going = Running::Going;
        if (!job_->state.compare_exchange_strong(going, Running::PastStopping) &&
            going == Running::Stopped) {
            throw JobStopped{};
        }
        post([](WindowJobs& owner) { owner.stopControl_.setEnabled(false); });
    }

private:
    // Shown only while this job is the window's: a stopped one has nothing to say.
    template <class Show> void post(Show show) {
        WindowJobs* owner = &owner_;
        QMetaObject::invokeMethod(
            owner,
            [owner, job = job_, show] {
                if (owner->current_ == job) {
                    show(*owner);
                }
            },
            Qt::QueuedConnection);
    }

    WindowJobs& owner_;
    std::shared_ptr<Running> job_;
};

WindowJobs::WindowJobs(RunDisplay& display, QWidget& stopControl,
                       std::function<void(const JobEnd&)> guard, std::function<void(bool)> busy)
    : display_(display)
    , stopControl_(stopControl)
    , guard_(std::move(guard))
    , busy_(std::move(busy)) {}

WindowJobs::~WindowJobs() {
    for (const std::shared_ptr<Running>& job : live_) {
        Running::State going = Running::Going;
        job->state.compare_exchange_strong(going, Running::Stopped);
    }
    // What the workers post meanwhile goes with this object, unrun.
    for (const std::shared_ptr<Running>& job : live_) {
        job->thread = std::jthread();
    }
}

void WindowJobs::launch(std::unique_ptr<JobBody> body) {
    auto job = std::make_shared<Running>();
    display_.keep();
    current_ = job;
    live_.push_back(job);
    showBusy(true);
    job->thread = startWorkerThread([this, job, body = std::move(body)] {
        JobEnd end;
        try {
            Reporter reporter(*this, job);
            end = body->run(reporter);
        } catch (const JobStopped&) {
            end = nullptr;
        } catch (const std::bad_alloc&) {
            // The window's guard tells of memory running out, as for any command.
            end = [] {
                throw std::bad_alloc();
            };
        }
        QMetaObject::invokeMethod(
            this, [this, job, end = std::move(end)] { ended(job, end); }, Qt::QueuedConnection);
    });
}

void WindowJobs::ended(const std::shared_ptr<Running>& job, const JobEnd& end) {
    finished(job);
    if (current_ != job) {
        return; // stopped: the window went on without it
    }
    current_.reset();
    showBusy(false);
    if (end) {
        guard_(end);
    }
    runWaitingSteps();
}

void WindowJobs::finished(const std::shared_ptr<Running>& job) {
    // The worker has posted its end and returns: the join is short.
    job->thread = std::jthread();
    live_.remove(job);
}

void WindowJobs::stop() {
    if (!current_) {
        return;
    }
    Running::State going = Running::Going;
    if (!current_->state.compare_exchange_strong(going, Running::Stopped)) {
        return; // its file is going in place: it ends as it would have
    }
    current_.reset();
    waitingSteps_.clear();
    display_.putBack();
    showBusy(false);
}

void WindowJobs::showBusy(bool busy) {
    stopControl_.setEnabled(busy);
    stopControl_.setVisible(busy);
    busy_(busy);
}

void WindowJobs::afterJob(std::function<void()> step) {
    waitingSteps_.push_back(std::move(step));
    runWaitingSteps();
}

void WindowJobs::runWaitingSteps() {
    if (runningSteps_) {
        return; // the outer call goes on with the rest
    }
    runningSteps_ = true;
    while (!current_ && !waitingSteps_.empty()) {
        const std::function<void()> step = std::move(waitingSteps_.front());
        waitingSteps_.pop_front();
        step();
    }
    runningSteps_ = false;
}

void WindowJobs::waitForEnd() {
    // Events, not a loop of its own: a loop would return at once once the program
    // was asked to exit, with the job still running.
    while (current_) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

} // namespace kvistra
