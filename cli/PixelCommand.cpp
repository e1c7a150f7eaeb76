// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "Commands.h"
#include "Json.h"
#include "Usage.h"
#include "core/KeyNumbers.h"
#include "core/Windows1252.h"
#include "jobs/Measures.h"

namespace kvistra::cli {

// One pixel of a picture: its colour value, channels and unshifted character.
int inspect(const std::vector<std::string>& args, Console& console) {
    // inspect takes no option with a value; --json is its one flag.
    const auto parsed = commandArguments(args, {{}, {"--json"}}, kInspectUsage, console);
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    const Arguments& arguments = std::get<Arguments>(parsed);
    // The three positionals are the picture, X and Y, in that order.
    if (arguments.positionals.size() != 3) {
        return usageError(console, kPictureAndPosition, kInspectUsage);
    }
    // These checks refuse X and Y that are not whole numbers, and the values are what the output
    // shows. The job itself gets the same texts through roundedKey under the command-line locale.
    const std::optional<int> x = wholeNumber(arguments.positionals[1]);
    const std::optional<int> y = wholeNumber(arguments.positionals[2]);
    if (!x || !y) {
        return usageError(console, kPositionNotWhole, kInspectUsage);
    }
    const NumberLocale locale = NumberLocale::commandLine();
    const Result<jobs::Pixel> pixel =
        jobs::inspect({arguments.positionals[0], roundedKey(arguments.positionals[1], locale),
                       roundedKey(arguments.positionals[2], locale)});
    if (!pixel) {
        return failure(console, pixel.problem());
    }
    const Colour colour = pixel->colour;
    const ColourChannels channels = pixel->channels;
    std::string character;
    // The green byte is read as a Windows-1252 character and appended as UTF-8.
    appendUtf8(character, unicodeOfWindows1252(static_cast<unsigned char>(channels.green)));

    if (arguments.has("--json")) {
        console.out << "{\"x\":" << *x << ",\"y\":" << *y << ",\"colour\":" << colour
                    << ",\"red\":" << channels.red << ",\"green\":" << channels.green
                    << ",\"blue\":" << channels.blue << ",\"character\":" << jsonString(character)
                    << "}\n";
    } else {
        // Printable means not a C0 control, not DEL, and not a 0x80 to 0x9F byte that
        // unicodeOfWindows1252 maps below U+00A0. Anything else is shown by its code, so green 10
        // prints "(kod 10)". JSON always carries the character, escaped by jsonString.
        const bool printable =
            channels.green >= 0x20 && channels.green != 0x7F &&
            !(channels.green >= 0x80 && channels.green < 0xA0 &&
              unicodeOfWindows1252(static_cast<unsigned char>(channels.green)) < 0xA0);
        console.out << colour << " - " << *x << "x" << *y << '\n'
                    << kRedLabel << channels.red << '\n'
                    << kGreenLabel << channels.green << '\n'
                    << kBlueLabel << channels.blue << '\n'
                    << kCharacterLabel << (printable ? character : characterCode(channels.green))
                    << '\n';
    }
    return Success;
}

} // namespace kvistra::cli
