// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Progress.h"
#include "core/StatusCaption.h"

#include <QObject>
#include <deque>
#include <functional>
#include <list>
#include <memory>

class QWidget;

namespace kvistra {

// What the window shows of a job while it goes.
class RunDisplay {
public:
    virtual ~RunDisplay() = default;
    virtual void caption(StatusCaption caption) = 0;
    virtual void progress(const Progress& progress) = 0;
    // A job begins: what it may change of the display is kept, to be put back
    // when the job is stopped.
    virtual void keep() = 0;
    virtual void putBack() = 0;
};

// Thrown on a worker whose job was stopped: the job unwinds, its result is dropped.
struct JobStopped {};

// A job's side of the window, on the worker: how it goes, and whether to stop.
class JobProgress {
public:
    virtual ~JobProgress() = default;
    virtual void caption(StatusCaption caption) = 0;
    virtual void progress(const Progress& progress) = 0;
    virtual bool stopped() const = 0;
    // From here on the job cannot be stopped (a file goes in place); throws
    // JobStopped when it was stopped before.
    virtual void pastStopping() = 0;
    // Unwinds the job when the user stopped it.
    void stopHere() const {
        if (stopped()) {
            throw JobStopped{};
        }
    }
};

// What a job hands back: run on the window's thread when the job ends, unless it
// was stopped. Empty when there is nothing to show.
using JobEnd = std::function<void()>;

// Long work of the window, one job at a time, each on a worker thread of its own.
// A job touches no widget: it reports through queued calls, and what it made is
// shown by the JobEnd it returns. A stopped job is left to end on its own, unseen.
class WindowJobs final : public QObject {
public:
    // `guard` runs a job's end as a command; `busy` disables the commands that
    // would collide with a job, and enables them again; `stopControl` ("Avbryt")
    // shows while a job runs, enabled while it can be stopped.
    WindowJobs(RunDisplay& display, QWidget& stopControl, std::function<void(const JobEnd&)> guard,
               std::function<void(bool)> busy);
    ~WindowJobs() override;
    WindowJobs(const WindowJobs&) = delete;
    WindowJobs& operator=(const WindowJobs&) = delete;

    // Work is called on the worker as JobEnd(JobProgress&); it may be move-only.
    template <class Work> void start(Work work) {
        struct Body final : JobBody {
            explicit Body(Work w)
                : work(std::move(w)) {}
            JobEnd run(JobProgress& progress) override { return work(progress); }
            Work work;
        };
        launch(std::make_unique<Body>(std::move(work)));
    }

    bool running() const { return current_ != nullptr; }
    // "Avbryt": the job's result is dropped and the display put back as it was.
    void stop();
    // Runs `step` once no job runs: at once, or after the running job ends. A
    // stopped job drops the steps waiting for it.
    void afterJob(std::function<void()> step);
    // Waits for the running job to end, the window answering meanwhile, for
    // commands that must know how it went (saving before the window closes).
    void waitForEnd();

private:
    struct JobBody {
        virtual ~JobBody() = default;
        virtual JobEnd run(JobProgress& progress) = 0;
    };
    struct Running;
    class Reporter;

    void launch(std::unique_ptr<JobBody> body);
    void ended(const std::shared_ptr<Running>& job, const JobEnd& end);
    void finished(const std::shared_ptr<Running>& job);
    void runWaitingSteps();
    void showBusy(bool busy);

    RunDisplay& display_;
    QWidget& stopControl_;
    std::function<void(const JobEnd&)> guard_;
    std::function<void(bool)> busy_;
    std::shared_ptr<Running> current_;
    // Every job whose thread has not been joined, stopped ones included.
    std::list<std::shared_ptr<Running>> live_;
    std::deque<std::function<void()>> waitingSteps_;
    bool runningSteps_ = false;
};

} // namespace kvistra
