// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "Commands.h"
#include "FileArguments.h"
#include "Passphrase.h"
#include "TerminalReport.h"
#include "Usage.h"
#include "core/FieldChecks.h"
#include "core/KeyNumbers.h"
#include "core/NumericText.h"
#include "core/SecretBytes.h"
#include "io/PictureFile.h"
#include "jobs/Hide.h"

namespace kvistra::cli {

namespace {

// The canvas size used when neither --cover nor --size is given.
constexpr int kDefaultWidth = 269;
constexpr int kDefaultHeight = 253;

// What the options say wrong before any number is read.
std::optional<std::string> optionsProblem(const Arguments& arguments) {
    // Each bool counts as 0 or 1, so this counts how many message sources were given.
    const int sources =
        arguments.has("--text") + arguments.has("--text-file") + arguments.has("--message-file");
    // The order of these checks decides which single problem is reported: a stray positional
    // first, then a missing --out, then the source count, then --cover with --size.
    if (!arguments.positionals.empty()) {
        return unexpectedArgument(arguments.positionals.front());
    }
    if (!arguments.has("--out")) {
        return kOutMissing;
    }
    if (sources != 1) {
        return kOneMessageSource;
    }
    if (arguments.has("--cover") && arguments.has("--size")) {
        return kCoverOrSize;
    }
    return std::nullopt;
}

// Relies on optionsProblem having found exactly one source; when it is neither --text nor
// --text-file it is --message-file.
jobs::MessageSource messageSource(const Arguments& arguments) {
    if (arguments.has("--text")) {
        return jobs::MessageSource::Text;
    }
    return arguments.has("--text-file") ? jobs::MessageSource::TextFile
                                        : jobs::MessageSource::MessageFile;
}

// The keys and the shift, each read once; the usage problem of the first refused.
std::optional<std::string> readNumbers(const Arguments& arguments, jobs::HideRequest& request) {
    // Every number option is checked as a number before any of them is read.
    if (auto problem = notANumber(arguments, {"-x", "-y", "--shift"})) {
        return problem;
    }
    const NumberLocale locale = NumberLocale::commandLine();
    request.xKey = wholeKey(arguments.value("-x").value_or(kDefaultKey), locale);
    request.yKey = wholeKey(arguments.value("-y").value_or(kDefaultKey), locale);
    // An absent key or shift falls back to its default text.
    request.shift = shiftNumber(arguments.value("--shift").value_or(kDefaultShift), locale);
    // Refused before anything is written: a fractional shift changes the message.
    if (const Status whole = checkWholeShift(request.shift); !whole) {
        return shiftRefused(terminalText(whole.problem()));
    }
    // Two passphrase sources at once are refused rather than one being chosen.
    if (arguments.has("--passphrase-file") && arguments.has("--ask-passphrase")) {
        return kOnePassphraseSource;
    }
    // Either passphrase option alone makes the message sealed.
    request.sealed = arguments.has("--passphrase-file") || arguments.has("--ask-passphrase");
    // A sealed message is written at shift 0, so that its green values are the characters.
    if (request.sealed && request.shift.value != 0.0) {
        return kSealedAtShiftZero;
    }
    return std::nullopt;
}

// The picture to write, and whether any two files named are one.
std::optional<std::string> readPicture(const Arguments& arguments, jobs::HideRequest& request) {
    // --out is known to be present because optionsProblem refused its absence; the default size
    // stands unless --size replaces it below.
    request.picture = {*arguments.value("--out"),
                       arguments.value("--cover"),
                       {kDefaultWidth, kDefaultHeight},
                       arguments.has("--adapt"),
                       arguments.has("--verify")};
    if (const auto text = arguments.value("--size")) {
        const std::optional<Size> size = parseSize(*text);
        if (!size) {
            return invalidSize(*text);
        }
        request.picture.size = *size;
    }
    std::vector<FileArgument> files;
    // Standard out is no file, so it takes no part in the same-file check.
    if (request.picture.out != kStandardOut) {
        files.push_back({"--out", request.picture.out, true});
    }
    for (const char* option :
         {"--key", "--cover", "--text-file", "--message-file", "--passphrase-file"}) {
        if (const auto path = arguments.value(option)) {
            files.push_back({option, *path, std::string_view(option) == "--key"});
        }
    }
    // Reports a problem when two of the collected paths name the same file; nullopt otherwise.
    return sameFileProblem(files);
}

// The request the options make, or the usage problem.
std::variant<jobs::HideRequest, std::string> hideRequest(const Arguments& arguments,
                                                         const Console& console) {
    if (auto problem = optionsProblem(arguments)) {
        return std::move(*problem);
    }
    jobs::HideRequest request;
    request.source = messageSource(arguments);
    // For --text this is the message itself; for the other two sources it is a path.
    request.message =
        *arguments.value(request.source == jobs::MessageSource::Text       ? "--text"
                         : request.source == jobs::MessageSource::TextFile ? "--text-file"
                                                                           : "--message-file");
    if (auto problem = readNumbers(arguments, request)) {
        return std::move(*problem);
    }
    // Called as soon as the message is known to be sealed, before the picture options are read and
    // before any passphrase is asked for.
    if (request.sealed) {
        keepSecretsFromCoreDumps();
    }
    if (auto problem = readPicture(arguments, request)) {
        return std::move(*problem);
    }
    request.keyFile = arguments.value("--key");
    // Taken from the console, so tests can ask for the quick setting.
    request.sealSetting = console.sealSetting;
    return request;
}

} // namespace

int hide(const std::vector<std::string>& args, Console& console) {
    // The first set holds options that take a value, the second flags.
    const auto parsed =
        commandArguments(args,
                         {{"--out", "--text", "--text-file", "--message-file", "--cover", "--size",
                           "-x", "-y", "--shift", "--key", "--passphrase-file"},
                          {"--adapt", "--ask-passphrase", "--verify"}},
                         kHideUsage, console);
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    const Arguments& arguments = std::get<Arguments>(parsed);
    const auto request = hideRequest(arguments, console);
    if (const auto* problem = std::get_if<std::string>(&request)) {
        return usageError(console, *problem, kHideUsage);
    }
    const jobs::HideRequest& hiding = std::get<jobs::HideRequest>(request);
    // A lossy output name is refused as a failure with status 1, not as wrong usage, and before
    // any work starts.
    if (isLossyPictureName(hiding.picture.out)) {
        return failure(console, {MessageId::LossyPictureFormat, {hiding.picture.out}});
    }
    OptionPassphrase passphrases(arguments.value("--passphrase-file"), console);
    HideReport report(console.err, console.errIsTerminal);
    // The hidden picture may go to console.out when --out names standard out; progress goes to
    // standard error.
    const jobs::JobResult<jobs::Generated> hidden =
        jobs::hide(hiding, passphrases, report, console.out);
    if (!hidden) {
        return jobFailure(console, hidden.problem(), kHideUsage);
    }
    // Printed only after success, and only when the report saw encryption finish.
    if (report.finished) {
        console.err << terminalText({MessageId::EncryptionFinished, {}}) << '\n';
    }
    return Success;
}

} // namespace kvistra::cli
