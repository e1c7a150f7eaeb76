// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace kvistra::test {

// Sets an environment variable for as long as it lives.
class ScopedEnvironment {
public:
    // Saves the earlier value in old_, if there was one, before setting or unsetting the variable.
    // The destructor then puts back exactly that state, unsetting the variable if it was not set
    // before.
    ScopedEnvironment(const char* name, const std::optional<std::string>& value)
        : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~ScopedEnvironment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the string it points to must outlive this object.
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace kvistra::test
