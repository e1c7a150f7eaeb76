// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "Commands.h"
#include "FileArguments.h"
#include "Passphrase.h"
#include "TerminalReport.h"
#include "Usage.h"
#include "core/SecretBytes.h"
#include "jobs/Photo.h"

namespace kvistra::cli {

namespace {

// The command line shows no progress: the work is a few seconds at most.
struct Unreported final : PhotoProgress {
    // Every call answers true, so a photo job is never stopped early; the two counts it is handed
    // go unused.
    bool carryOn(std::size_t, std::size_t) override { return true; }
};

// A text from a photo may hold anything: a terminal would act on its control
// characters (escape sequences among them), so they, and bytes that are no UTF-8,
// are shown as the replacement character.
std::string shownOnTerminal(std::string_view text) {
    // UTF-8 of U+FFFD, put in place of each byte or sequence that is refused.
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence's length. 0x80 to 0xC1 are continuation bytes or leads
        // of overlong two-byte forms, so they get 0 and are refused at once. For example 0xC3
        // gives 2 and 0xE2 gives 3.
        const std::size_t length = byte < 0x80    ? 1
                                   : byte >= 0xF0 ? 4
                                   : byte >= 0xE0 ? 3
                                   : byte >= 0xC2 ? 2
                                                  : 0;
        // The whole sequence must fit in the text. A 0xE2 0x82 pair at the very end wants three
        // bytes, finds two, and is refused.
        bool valid = length > 0 && i + length <= text.size();
        // Each byte after the lead must have the form 10xxxxxx.
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        // C0 controls other than line feed and tab, DEL, and the C1 controls (0xC2 0x80 to 0xC2
        // 0x9F) are all refused. text[i + 1] is read only when valid holds, which guarantees that
        // the byte exists. For example ESC in "\x1b[31m" is replaced and "[31m" is shown as it is.
        const bool control =
            (byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7f ||
            (byte == 0xC2 && valid && static_cast<unsigned char>(text[i + 1]) < 0xA0);
        if (!valid || control) {
            shown += kReplacement;
            // A bad lead skips one byte, so the next byte is looked at afresh: 0xC3 '(' gives one
            // replacement and then '('. A well-formed control such as 0xC2 0x85 is skipped whole
            // and gives a single replacement.
            i += valid ? length : 1;
            continue;
        }
        shown += text.substr(i, length);
        i += length;
    }
    return shown;
}

// The two has() results add up as 0, 1 or 2. Only exactly one source passes, because a photo is
// always read and written with a passphrase: none, or both, gives the usage problem.
std::optional<std::string> passphraseProblem(const Arguments& arguments) {
    const int sources = arguments.has("--passphrase-file") + arguments.has("--ask-passphrase");
    return sources == 1 ? std::nullopt : std::optional<std::string>(kPhotoPassphraseSource);
}

// The checks run in a fixed order (stray argument, --out, message source, passphrase source), and
// the first that fails is the only problem reported.
std::variant<jobs::PhotoHideRequest, std::string> hideRequest(const Arguments& arguments,
                                                              const Console& console) {
    const int sources =
        arguments.has("--text") + arguments.has("--text-file") + arguments.has("--file");
    if (!arguments.positionals.empty()) {
        return unexpectedArgument(arguments.positionals.front());
    }
    if (!arguments.has("--out")) {
        return std::string(kOutMissing);
    }
    if (sources != 1) {
        return std::string(kOnePhotoSource);
    }
    if (auto problem = passphraseProblem(arguments)) {
        return std::move(*problem);
    }
    jobs::PhotoHideRequest request;
    request.cover = *arguments.value("--photo");
    request.out = *arguments.value("--out");
    // Exactly one of the three options is present by now, so the order of the tests here and for
    // the message below does not change the outcome. The two chains must name the same option for
    // each kind.
    request.source = arguments.has("--text")        ? jobs::PhotoSource::Text
                     : arguments.has("--text-file") ? jobs::PhotoSource::TextFile
                                                    : jobs::PhotoSource::File;
    request.message = *arguments.value(arguments.has("--text")        ? "--text"
                                       : arguments.has("--text-file") ? "--text-file"
                                                                      : "--file");
    // Without --allow-detectable the job is asked for the default payload.
    request.payload =
        arguments.has("--allow-detectable") ? PhotoPayload::Detectable : PhotoPayload::Default;
    request.sealSetting = console.sealSetting;
    // Each entry holds the option, its path, and a flag that is true only for the file that is
    // written. A problem found by sameFileProblem ends the request as a usage error before any
    // file is opened.
    std::vector<FileArgument> files{{"--photo", request.cover, false},
                                    {"--out", request.out, true}};
    // The optional files take part only when they are given.
    for (const char* option : {"--text-file", "--file", "--passphrase-file"}) {
        if (const auto path = arguments.value(option)) {
            files.push_back({option, *path, false});
        }
    }
    if (auto problem = sameFileProblem(files)) {
        return std::move(*problem);
    }
    return request;
}

// Unlike hiding, --out may be left out here; revealPhoto then prints the text when the job wrote
// no file.
std::variant<jobs::PhotoRevealRequest, std::string> revealRequest(const Arguments& arguments,
                                                                  const Console& console) {
    if (!arguments.positionals.empty()) {
        return unexpectedArgument(arguments.positionals.front());
    }
    if (auto problem = passphraseProblem(arguments)) {
        return std::move(*problem);
    }
    jobs::PhotoRevealRequest request;
    request.picture = *arguments.value("--photo");
    request.out = arguments.value("--out");
    request.sealSetting = console.sealSetting;
    std::vector<FileArgument> files{{"--photo", request.picture, false}};
    if (request.out) {
        files.push_back({"--out", *request.out, true});
    }
    if (const auto path = arguments.value("--passphrase-file")) {
        files.push_back({"--passphrase-file", *path, false});
    }
    if (auto problem = sameFileProblem(files)) {
        return std::move(*problem);
    }
    return request;
}

// A warning, not a failure: the message is hidden, but the user should know.
void warnOfTrace(Console& console, const std::string& cover, CoverTrace trace) {
    if (trace == CoverTrace::None) {
        return;
    }
    const Message warning{MessageId::PhotoCoverDetectable,
                          {cover, trace == CoverTrace::Jpeg ? "jpeg" : "flat"}};
    console.err << kProgramPrefix << terminalText(warning) << '\n';
}

} // namespace

// The first list holds options that take a value and the second holds flags. An int back from
// commandArguments means the parsing has already settled the exit status, for example on --help or
// a usage error.
int hidePhoto(const std::vector<std::string>& args, Console& console) {
    const auto parsed = commandArguments(
        args,
        {{"--photo", "--out", "--text", "--text-file", "--file", "--passphrase-file"},
         {"--ask-passphrase", "--allow-detectable"}},
        kHideUsage, console);
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    const Arguments& arguments = std::get<Arguments>(parsed);
    const auto request = hideRequest(arguments, console);
    if (const auto* problem = std::get_if<std::string>(&request)) {
        return usageError(console, *problem, kHideUsage);
    }
    // This runs after all usage checks and before the passphrase is read or any secret is held.
    keepSecretsFromCoreDumps();
    OptionPassphrase passphrases(arguments.value("--passphrase-file"), console);
    Unreported progress;
    const auto& hiding = std::get<jobs::PhotoHideRequest>(request);
    const jobs::JobResult<jobs::PhotoHidden> hidden =
        jobs::hidePhotoMessage(hiding, passphrases, progress);
    if (!hidden) {
        return jobFailure(console, hidden.problem(), kHideUsage);
    }
    // This warning comes only after the photo was written.
    warnOfTrace(console, hiding.cover, hidden->trace);
    return Success;
}

// A file named with --out, or one written under its own name, is reported on standard error. A
// text goes to standard output.
int revealPhoto(const std::vector<std::string>& args, Console& console) {
    const auto parsed =
        commandArguments(args, {{"--photo", "--out", "--passphrase-file"}, {"--ask-passphrase"}},
                         kRevealUsage, console);
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    const Arguments& arguments = std::get<Arguments>(parsed);
    const auto request = revealRequest(arguments, console);
    if (const auto* problem = std::get_if<std::string>(&request)) {
        return usageError(console, *problem, kRevealUsage);
    }
    keepSecretsFromCoreDumps();
    OptionPassphrase passphrases(arguments.value("--passphrase-file"), console);
    Unreported progress;
    const jobs::JobResult<jobs::PhotoRevealed> revealed = jobs::revealPhotoMessage(
        std::get<jobs::PhotoRevealRequest>(request), passphrases, progress);
    if (!revealed) {
        return jobFailure(console, revealed.problem(), kRevealUsage);
    }
    // written is empty when the job saved no file, and then the revealed bytes themselves are
    // printed.
    if (!revealed->written.empty()) {
        console.err << terminalText({MessageId::PhotoFileRevealed, {revealed->written}}) << '\n';
    } else {
        // The bytes are filtered only for a terminal, so a pipe or file gets them unchanged. A
        // line end follows in both cases.
        console.out << (console.outIsTerminal ? shownOnTerminal(revealed->bytes) : revealed->bytes)
                    << '\n';
    }
    return Success;
}

// With --json, capacity is the default room and detectable is the room when detection is allowed,
// and "photo":true marks the photo kind. Without --json only the default room is printed.
int capacityPhoto(const std::vector<std::string>& args, Console& console) {
    const auto parsed = commandArguments(args, {{"--photo"}, {"--json"}}, kCapacityUsage, console);
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    const Arguments& arguments = std::get<Arguments>(parsed);
    if (!arguments.positionals.empty()) {
        return usageError(console, unexpectedArgument(arguments.positionals.front()),
                          kCapacityUsage);
    }
    const jobs::JobResult<jobs::PhotoCapacity> room =
        jobs::photoCapacity(*arguments.value("--photo"));
    if (!room) {
        return jobFailure(console, room.problem(), kCapacityUsage);
    }
    if (arguments.has("--json")) {
        // Only numbers are written, so nothing needs JSON escaping.
        console.out << "{\"width\":" << room->width << ",\"height\":" << room->height
                    << ",\"capacity\":" << room->atDefault << ",\"detectable\":" << room->atMost
                    << ",\"photo\":true}\n";
    } else {
        console.out << room->atDefault << '\n';
    }
    return Success;
}

} // namespace kvistra::cli
