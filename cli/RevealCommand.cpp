// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "Commands.h"
#include "FileArguments.h"
#include "Passphrase.h"
#include "TerminalReport.h"
#include "Usage.h"
#include "core/LineMarkers.h"
#include "core/SecretBytes.h"
#include "core/Windows1252.h"
#include "jobs/Reveal.h"
#include "words/ShownText.h"

namespace kvistra::cli {

namespace {

// A terminal would act on control characters from the picture (escape sequences
// among them): they are shown as the list box shows them, as control pictures.
// The C1 controls, which Windows-1252 leaves undefined, have no picture; they are
// shown as the replacement character.
std::string shownOnTerminal(const std::string& utf8) {
    // shownFromProgramText turns the C0 controls into control pictures; this loop then deals with
    // whatever C1 controls remain.
    const std::string shown = shownFromProgramText(utf8);
    std::string safe;
    safe.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Past the end this is 0, so a lone 0xC2 at the very end is kept.
        const auto next = i + 1 < shown.size() ? static_cast<unsigned char>(shown[i + 1]) : 0u;
        // 0xC2 followed by 0x80 to 0x9F is a C1 control in UTF-8. Both bytes become one U+FFFD, so
        // 0xC2 0x81 shows as a single replacement.
        if (static_cast<unsigned char>(shown[i]) == 0xC2 && next >= 0x80 && next < 0xA0) {
            safe += "\xEF\xBF\xBD";
            ++i;
        } else {
            safe += shown[i];
        }
    }
    return safe;
}

// What the options say wrong, before any file is opened.
std::optional<std::string> optionsProblem(const Arguments& arguments) {
    // reveal takes exactly one picture: none, or two, is refused.
    if (arguments.positionals.size() != 1) {
        return kOnePicture;
    }
    // With --key, none of the four key options may appear; without it, all four must. For example
    // -x, -y and --shift without --length count 3 and are refused.
    const int keyOptions = arguments.has("-x") + arguments.has("-y") + arguments.has("--shift") +
                           arguments.has("--length");
    if (arguments.has("--key") ? keyOptions != 0 : keyOptions != 4) {
        return kKeyFileOrAllKeys;
    }
    // Both sources together are refused. Neither is allowed here and means the text is not sealed.
    if (arguments.has("--passphrase-file") && arguments.has("--ask-passphrase")) {
        return kOnePassphraseSource;
    }
    return std::nullopt;
}

std::optional<std::string> filesProblem(const Arguments& arguments) {
    std::vector<FileArgument> files = {{kPictureArgument, arguments.positionals.front(), false}};
    if (const auto key = arguments.value("--key")) {
        files.push_back({"--key", *key, false});
    }
    // "--out -" means standard output, so it is not a file to compare with the others.
    if (const auto out = arguments.value("--out"); out && *out != kStandardOut) {
        files.push_back({"--out", *out, true});
    }
    if (const auto path = arguments.value("--passphrase-file")) {
        files.push_back({"--passphrase-file", *path, false});
    }
    return sameFileProblem(files);
}

// The request the options make, each number read once; or the usage problem.
std::variant<jobs::RevealRequest, std::string> revealRequest(const Arguments& arguments,
                                                             const Console& console) {
    if (auto problem = optionsProblem(arguments)) {
        return std::move(*problem);
    }
    jobs::RevealRequest request;
    // Any passphrase source makes the request sealed, and core dumps are kept from secrets before
    // the files are checked.
    request.sealed = arguments.has("--passphrase-file") || arguments.has("--ask-passphrase");
    if (request.sealed) {
        keepSecretsFromCoreDumps();
    }
    if (auto problem = filesProblem(arguments)) {
        return std::move(*problem);
    }
    // Numbers are checked only after the option counts are known to be right.
    if (auto problem = notANumber(arguments, {"-x", "-y", "--shift", "--length"})) {
        return std::move(*problem);
    }
    request.picture = arguments.positionals.front();
    request.keyFile = arguments.value("--key");
    if (!request.keyFile) {
        // readingRequest takes length, y, x and shift in that order, which is not the order of the
        // options.
        request.key = readingRequest(*arguments.value("--length"), *arguments.value("-y"),
                                     *arguments.value("-x"), *arguments.value("--shift"),
                                     NumberLocale::commandLine());
    }
    if (const auto out = arguments.value("--out"); out && *out != kStandardOut) {
        request.outFile = out;
    }
    request.lineBreaks = arguments.has("--lines");
    request.sealSetting = console.sealSetting;
    return request;
}

// The text on standard output: in UTF-8 with a line end, or with --out - the bytes,
// only when all of it was read.
void printText(const Arguments& arguments, const Console& console, const jobs::Revealed& read) {
    // With --out FILE nothing is printed here. "--out -" prints the raw Windows-1252 bytes with no
    // added line end, and only when the whole text was read.
    const bool whole = read.outcome == DecodeOutcome::Finished;
    if (const auto out = arguments.value("--out")) {
        if (whole && *out == kStandardOut) {
            console.out << (arguments.has("--lines") ? lineBreaksFromMarkers(read.message)
                                                     : read.message);
        }
        return;
    }
    // Without --out the text is converted to UTF-8, filtered for a terminal, and followed by a
    // line end even when only part of it was read.
    std::string text = utf8FromWindows1252(read.message);
    if (console.outIsTerminal) {
        text = shownOnTerminal(text);
    }
    console.out << (arguments.has("--lines") ? lineBreaksFromMarkers(text, "\n") : text) << '\n';
}

} // namespace

int reveal(const std::vector<std::string>& args, Console& console) {
    const auto parsed = commandArguments(
        args,
        {{"--key", "-x", "-y", "--shift", "--length", "--out", "--passphrase-file"},
         {"--lines", "--ask-passphrase"}},
        kRevealUsage, console);
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    const Arguments& arguments = std::get<Arguments>(parsed);
    const auto request = revealRequest(arguments, console);
    if (const auto* problem = std::get_if<std::string>(&request)) {
        return usageError(console, *problem, kRevealUsage);
    }
    OptionPassphrase passphrases(arguments.value("--passphrase-file"), console);
    RevealReport report(console.err, console.errIsTerminal);
    const jobs::JobResult<jobs::Revealed> read =
        jobs::reveal(std::get<jobs::RevealRequest>(request), passphrases, report);
    // The progress bar is closed before anything else is written, so no output lands on the bar's
    // line.
    report.terminal.end();
    if (!read) {
        return jobFailure(console, read.problem(), kRevealUsage);
    }
    // The decoder has told why.
    if (read->outcome == DecodeOutcome::Failed) {
        // Nothing is printed after a failed decode, because the decoder's message already went out
        // through the report.
        return Failure;
    }
    printText(arguments, console, *read);
    // A text that was read in part is still printed, but the exit status is Failure.
    return read->outcome == DecodeOutcome::Finished ? Success : Failure;
}

} // namespace kvistra::cli
