// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Message.h"
#include "core/Result.h"

#include <cassert>
#include <optional>
#include <utility>

namespace kvistra::jobs {

// Why a job did no work: the message, and whether it was the request itself that
// was refused (a key the picture has no room for), which the command line tells
// as wrong usage.
struct JobProblem {
    Message message;
    bool requestRefused = false;
};

// A job's value, or its problem: every problem comes back here, read problems too.
template <class T> class JobResult {
public:
    JobResult(T value)
        : value_(std::move(value)) {}
    JobResult(Message problem)
        : problem_{std::move(problem)} {}
    JobResult(JobProblem problem)
        : problem_(std::move(problem)) {}

    explicit operator bool() const { return value_.has_value(); }
    T& operator*() {
        assert(value_);
        return *value_;
    }
    const T& operator*() const {
        assert(value_);
        return *value_;
    }
    T* operator->() { return &**this; }
    const T* operator->() const { return &**this; }

    const JobProblem& problem() const {
        assert(!value_);
        return problem_;
    }

private:
    std::optional<T> value_;
    JobProblem problem_{};
};

// The request was refused before any work.
inline JobProblem refusedRequest(Message message) {
    return {std::move(message), true};
}

} // namespace kvistra::jobs
