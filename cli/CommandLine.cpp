// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "TerminalReport.h"
#include "Usage.h"
#include "core/Capacity.h"
#include "core/NumericText.h"

#include <cmath>

namespace kvistra::cli {

// Prefix and problem, a blank line, then the command's whole usage, all on standard error; the
// status is 2.
int usageError(Console& console, const std::string& problem, const char* usage) {
    console.err << kProgramPrefix << problem << "\n\n" << usage;
    return UsageError;
}

int failure(Console& console, const Message& message) {
    console.err << terminalText(message) << '\n';
    return Failure;
}

// A refused request is shown with the usage and gets status 2; any other problem gets status 1
// without the usage.
int jobFailure(Console& console, const jobs::JobProblem& problem, const char* usage) {
    if (problem.requestRefused) {
        return usageError(console, terminalText(problem.message), usage);
    }
    return failure(console, problem.message);
}

std::variant<Arguments, int> commandArguments(const std::vector<std::string>& args,
                                              KnownOptions known, const char* usage,
                                              Console& console) {
    // known is a copy, so adding --help and -h gives every command both flags without touching the
    // caller's set.
    known.flags.insert("--help");
    known.flags.insert("-h");
    auto parsed = parseArguments(args, known);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        return usageError(console, *problem, usage);
    }
    // Help wins over any other options given: the usage goes to standard out with Success.
    if (std::get<Arguments>(parsed).has("--help") || std::get<Arguments>(parsed).has("-h")) {
        console.out << usage;
        return Success;
    }
    return std::move(std::get<Arguments>(parsed));
}

std::optional<int> wholeNumber(const std::string& text) {
    const std::optional<double> value = parseNumber(text, NumberLocale::commandLine());
    // Refuses fractions, e.g. "2.5", and magnitudes above 1e9, which keeps the cast to int within
    // range.
    if (!value || *value != std::trunc(*value) || std::abs(*value) > 1e9) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<std::string> notANumber(const Arguments& arguments,
                                      std::initializer_list<const char*> options) {
    for (const char* option : options) {
        const std::optional<std::string> text = arguments.value(option);
        // Options not given pass; the given ones are tried in the order listed, and the first
        // refused is reported.
        if (text && !parseNumber(*text, NumberLocale::commandLine())) {
            return optionNotANumber(option, *text);
        }
    }
    return std::nullopt;
}

std::optional<Size> parseSize(const std::string& text) {
    // The first x or X splits the sides, so "4000X3000" gives 4000 by 3000.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) {
        return std::nullopt;
    }
    const std::optional<int> width = wholeNumber(text.substr(0, x));
    const std::optional<int> height = wholeNumber(text.substr(x + 1));
    // Both sides must be whole and lie from 1 to kLongestSide.
    if (!width || !height || *width < 1 || *height < 1 || *width > kLongestSide ||
        *height > kLongestSide) {
        return std::nullopt;
    }
    return Size{*width, *height};
}

} // namespace kvistra::cli
