// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"

#include "CommandLine.h"
#include "Usage.h"
#include "core/Version.h"

#include <algorithm>
#include <new>

namespace kvistra::cli {

namespace {

// --photo anywhere after the command picks the photo variant unless "--help" is also present, so
// help goes to the plain command's usage; "-h" is not checked here.
bool asksForPhoto(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--photo") != args.end() &&
           std::find(args.begin(), args.end(), "--help") == args.end();
}

int runCommand(const std::vector<std::string>& args, Console& console) {
    // No command at all: the main usage on standard error and status 2.
    if (args.empty()) {
        console.err << kMainUsage;
        return UsageError;
    }
    const std::string& command = args.front();
    // The subcommands parse only what follows the command name.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // --version and help are recognised only as the first argument.
    if (command == "--version") {
        console.out << "Kvistra " << kVersionText << '\n';
        return Success;
    }
    if (command == "--help" || command == "-h" || command == "help") {
        console.out << kMainUsage;
        return Success;
    }
    const bool photo = asksForPhoto(rest);
    if (command == "hide") {
        return photo ? hidePhoto(rest, console) : hide(rest, console);
    }
    if (command == "reveal") {
        return photo ? revealPhoto(rest, console) : reveal(rest, console);
    }
    if (command == "capacity") {
        return photo ? capacityPhoto(rest, console) : capacity(rest, console);
    }
    // inspect has no photo variant; a --photo after it is passed on as an ordinary argument.
    if (command == "inspect") {
        return inspect(rest, console);
    }
    return usageError(console, unknownCommand(command), kMainUsage);
}

} // namespace

int run(const std::vector<std::string>& args, Console& console) {
    // Pictures are checked against the memory there is before they are made; this
    // catches what the checks could not foresee. Files being written are removed
    // as the stack unwinds.
    try {
        // A bad_alloc from any command becomes an OutOfMemory failure with status 1; other
        // exceptions are not caught.
        return runCommand(args, console);
    } catch (const std::bad_alloc&) {
        return failure(console, {MessageId::OutOfMemory, {}});
    }
}

} // namespace kvistra::cli
