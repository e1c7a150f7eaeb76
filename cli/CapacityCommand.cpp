// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "Commands.h"
#include "Usage.h"
#include "core/FieldChecks.h"
#include "core/KeyNumbers.h"
#include "jobs/Measures.h"

namespace kvistra::cli {

namespace {

// The request the options make, or the usage problem.
std::variant<jobs::CapacityRequest, std::string> capacityRequest(const Arguments& arguments) {
    // Exactly one of a picture path and --size: the bool counts as 0 or 1, so a picture with
    // --size gives 2, neither gives 0, and two pictures also give 2.
    if (arguments.positionals.size() + arguments.has("--size") != 1) {
        return std::string(kPictureOrSize);
    }
    // Checked before wholeKey reads them, so text that is no number is reported as wrong usage.
    if (auto problem = notANumber(arguments, {"-x", "-y"})) {
        return std::move(*problem);
    }
    jobs::CapacityRequest request;
    if (const auto text = arguments.value("--size")) {
        // parseSize refuses text such as "100" with no x, or "0x10".
        const std::optional<Size> size = parseSize(*text);
        if (!size) {
            return invalidSize(*text);
        }
        request.size = *size;
    } else {
        // The only positional, given the count checked above.
        request.picture = arguments.positionals.front();
    }
    // Read as hide reads them.
    const NumberLocale locale = NumberLocale::commandLine();
    // An absent option falls back to kDefaultKey, and the locale is the same one hide reads with.
    request.xKey = wholeKey(arguments.value("-x").value_or(kDefaultKey), locale);
    request.yKey = wholeKey(arguments.value("-y").value_or(kDefaultKey), locale);
    request.sealed = arguments.has("--sealed");
    return request;
}

} // namespace

int capacity(const std::vector<std::string>& args, Console& console) {
    const auto parsed = commandArguments(args, {{"--size", "-x", "-y"}, {"--json", "--sealed"}},
                                         kCapacityUsage, console);
    // An int means --help was answered or the options were refused; the command ends with that
    // status.
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    const Arguments& arguments = std::get<Arguments>(parsed);
    const auto request = capacityRequest(arguments);
    if (const auto* problem = std::get_if<std::string>(&request)) {
        return usageError(console, *problem, kCapacityUsage);
    }
    // A job that fails reports the Failure status, not UsageError.
    const Result<jobs::Capacity> room = jobs::capacity(std::get<jobs::CapacityRequest>(request));
    if (!room) {
        return failure(console, room.problem());
    }
    // The JSON is one line, and "sealed" appears only with --sealed; plain output prints only the
    // number that fits.
    if (arguments.has("--json")) {
        console.out << "{\"width\":" << room->size.width << ",\"height\":" << room->size.height
                    << ",\"x\":" << room->key.x << ",\"y\":" << room->key.y
                    << ",\"room\":" << room->room << ",\"capacity\":" << room->fits
                    << (arguments.has("--sealed") ? ",\"sealed\":true" : "") << "}\n";
    } else {
        console.out << room->fits << '\n';
    }
    return Success;
}

} // namespace kvistra::cli
