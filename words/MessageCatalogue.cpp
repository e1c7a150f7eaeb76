// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageCatalogue.h"

#include "core/Capacity.h"
#include "core/DecodeFailedMessage.h"
#include "core/MessageBoxStyle.h"
#include "core/NumericText.h"

#include <cerrno>
#include <optional>
#include <system_error>

namespace kvistra {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kInformation = "Information";
constexpr const char* kSaveAgain =
    "Spara bilden på nytt, gärna under ett annat namn eller på en annan disk, och spara inte "
    "nyckelfilen förrän bilden har sparats utan fel.";

// A missing argument reads as an empty string rather than going out of range, e.g. args {"a"}:
// arg(m, 0) is "a", arg(m, 1) is "". The static empty string keeps the returned reference valid in
// both cases.
const std::string& arg(const Message& message, std::size_t index) {
    static const std::string empty;
    return index < message.args.size() ? message.args[index] : empty;
}

// Entry-field checks: the box is titled kInformation yet carries the error style.
MessageBoxText fieldCheck(std::string text) {
    return {std::move(text), kInformation, MessageBoxStyle::Error};
}

// Most messages go through here: the application's title with the error style.
MessageBoxText stop(std::string text) {
    return {std::move(text), kApplicationTitle, MessageBoxStyle::Error};
}

// Why it happened, after a sentence's colon: the cause's own words when there is one,
// else the system error's.
std::string reasonText(const Message& m) {
    // Only the first cause is worded, through describe, and only its text is kept; its title and
    // style are dropped.
    if (!m.cause.empty()) {
        return describe(m.cause.front()).text;
    }
    // With no cause the system error is worded; a zero error has no case of its own and reaches
    // the unknown-error default.
    return systemErrorText(m.systemError);
}

std::string fieldLabel(const Message& m) {
    // Empty when the message names no field.
    return m.field ? keyFieldLabel(*m.field) : std::string();
}

// The failure a message's number names; None for a number the decoder never gives.
FailureNumber failureNamed(const std::string& number) {
    // Matches the argument against the decimal string std::to_string gives for each code, so only
    // an exact match counts; padding or a sign the decoder does not write gives None.
    for (const FailureNumber failure :
         {FailureNumber::InvalidArgument, FailureNumber::Overflow, FailureNumber::TypeMismatch}) {
        if (number == std::to_string(failureCode(failure))) {
            return failure;
        }
    }
    return FailureNumber::None;
}

// The path is wrapped as it stands; quotes inside it are not escaped.
std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// Any other code, the empty string included, gets the reading-length label.
std::string valueLabel(const std::string& code) {
    if (code == "y") {
        return "Nyckel-y";
    }
    if (code == "x") {
        return "Nyckel-x";
    }
    if (code == "shift") {
        return "Förskjutningen";
    }
    return "Inläsningslängden";
}

// What a failed decoding could not read, and what to check.
std::string decodeFailure(const Message& m) {
    // Argument layout as read here: 0 the failure number, 1 the value code, 2 the offending text
    // or shift, then 3 the character number, 4 and 5 the pixel, 6 the green value.
    const FailureNumber failure = failureNamed(arg(m, 0));
    const std::string& value = arg(m, 1);
    // With no value code only the generic failure wording is returned, without the hint to check
    // the key values.
    if (value.empty()) {
        return failureDescription(failure);
    }
    std::string what;
    // Seven or more arguments mean one character failed: InvalidArgument means green value and
    // shift gave no code in 0 to 255, any other failure means the shift was not a number.
    if (m.args.size() >= 7) {
        what = "Tecken nummer " + arg(m, 3) + " (bildpunkt " + arg(m, 4) + ", " + arg(m, 5) +
               ") kunde inte läsas: ";
        if (failure == FailureNumber::InvalidArgument) {
            what += "det gröna värdet " + arg(m, 6) + " med förskjutningen " + arg(m, 2) +
                    " ger ingen teckenkod mellan 0 och 255.";
        } else {
            what += "förskjutningen \"" + arg(m, 2) + "\" är inget tal.";
        }
    } else if (failure == FailureNumber::Overflow) {
        what = valueLabel(value) + " \"" + arg(m, 2) + "\" ligger utanför -32768 till 32767.";
    } else {
        what = valueLabel(value) + " \"" + arg(m, 2) + "\" är inget tal.";
    }
    // Every message that names a value ends with the hint, on a line of its own.
    return what + kCrLf +
           "Kontrollera att nyckel-x, nyckel-y, förskjutningen och inläsningslängden hör till "
           "den här bilden.";
}

// Why the plugin at arg 0 was refused: who could have put it there.
std::string pluginRefusal(const Message& m) {
    // An unrecognised reason code gets the "not a regular file" wording. The sentence has no final
    // period, so it can also stand as a clause after PictureFormatsMissing's colon.
    const std::string& why = arg(m, 1);
    const std::string what = why == "owner"      ? " tillhör varken dig eller root"
                             : why == "writable" ? " kan ändras av andra än du och root"
                             : why == "link"     ? " är en symbolisk länk"
                                                 : " är ingen vanlig fil";
    return quoted(arg(m, 0)) + what +
           ". Tillägg läses bara in ur filer och mappar som ingen annan än du och root kan "
           "ändra";
}

// Why the plugin could not be loaded: our own reason, the system's or the loader's.
std::string pluginFailure(const Message& m) {
    // Our own cause wins, then a non-zero system error, and only then the loader's text in
    // argument 2.
    if (!m.cause.empty()) {
        return describe(m.cause.front()).text;
    }
    return m.systemError != 0 ? systemErrorText(m.systemError) : arg(m, 2);
}

} // namespace

// The '&' marks the mnemonic letter of the field's caption; a value outside the enum gives an
// empty caption.
std::string keyFieldCaption(KeyField field) {
    switch (field) {
    case KeyField::YKey:
        return "Nyckel-&y:";
    case KeyField::XKey:
        return "Nyckel-&x:";
    case KeyField::Shift:
        return "&Förskjutning:";
    case KeyField::ReadingLength:
        return "I&nläsningslängd:";
    }
    return {};
}

// std::erase drops every '&', e.g. "Nyckel-&y:" becomes "Nyckel-y:".
std::string keyFieldLabel(KeyField field) {
    std::string label = keyFieldCaption(field);
    std::erase(label, '&');
    return label;
}

// A caption outside the enum gives an empty title.
std::string captionText(StatusCaption caption) {
    switch (caption) {
    case StatusCaption::Waiting:
        return "Status: Väntar";
    case StatusCaption::Analysing:
        return "Status: Utför analys";
    case StatusCaption::AnalysisDone:
        return "Status: Analys klar";
    case StatusCaption::WritingLeadIn:
        return "Status: Genererar inledningsdata";
    case StatusCaption::WritingCipherData:
        return "Status: Skriver kryptodata";
    case StatusCaption::WritingDecoys:
        return "Status: Genererar villospår";
    case StatusCaption::Decoding:
        return "Status: Dekrypterar";
    }
    return {};
}

// Every number is grouped by the Swedish locale. Only Fits and DoesNotFit mention the room; the
// other verdicts replace it with the reason the message cannot go in.
std::string roomLineText(const RoomEstimate& estimate) {
    const auto grouped = [](std::int64_t value) {
        return formatGrouped(value, NumberLocale::swedish());
    };
    std::string length = grouped(estimate.length) + " tecken";
    const std::string room = ", plats för " + grouped(estimate.room);
    switch (estimate.verdict) {
    case RoomVerdict::Fits:
        return length + room;
    case RoomVerdict::CharacterNotStorable:
        return length + ": tecknet \"" + estimate.character + "\" (nummer " +
               grouped(estimate.characterPlace) + ") kan inte lagras";
    case RoomVerdict::TooLong:
        return length + ": högst " + grouped(kLongestMessage) + " kan lagras";
    case RoomVerdict::KeyOutsideGrid:
        return length + ": nyckelpositionen ligger utanför bilden";
    case RoomVerdict::DoesNotFit:
        return length + room + ": får inte plats";
    }
    // A verdict outside the enum gives just the length.
    return length;
}

// None, and any value outside the enum, reach the unknown-error text.
std::string failureDescription(FailureNumber failure) {
    switch (failure) {
    case FailureNumber::InvalidArgument:
        return "Ogiltigt proceduranrop eller argument";
    case FailureNumber::Overflow:
        return "Spill";
    case FailureNumber::TypeMismatch:
        return "Typerna matchar inte";
    case FailureNumber::None:
        break;
    }
    return "Okänt fel";
}

namespace {

// Encoder, field checks and decoder.
std::optional<MessageBoxText> runText(const Message& m) {
    using enum MessageId;
    // Returns nullopt for ids outside this group, so that describe goes on to the next group.
    switch (m.id) {
    case NothingEntered:
        return stop("Du har inte matat in något!");
    // In each shift message argument 0 is the shift chosen and argument 1 the limit it is set to.
    case ShiftTooHigh:
        return stop("Förskjutningen du har valt (" + arg(m, 0) +
                    ") överskrider den tillåtna nivån, " + kCrLf +
                    "förskjutningen ställs om till det högst tillåtna: " + arg(m, 1));
    case ShiftAboveLowestCode:
        return stop("Förskjutningen du har valt (" + arg(m, 0) +
                    ") överskrider den tillåtna nivån för det lägsta tecknet i indata, " + kCrLf +
                    "förskjutningen ställs om till det högst tillåtna: " + arg(m, 1));
    case ShiftBelowHighestCode:
        return stop("Förskjutningen du har valt (" + arg(m, 0) +
                    ") underskrider den tillåtna nivån för det högsta tecknet i indata, " + kCrLf +
                    "förskjutningen ställs om till det lägsta tillåtna: " + arg(m, 1));
    case CharacterNotInCodePage:
        return stop("Tecknet \"" + arg(m, 0) + "\" (tecken nummer " + arg(m, 1) +
                    ") kan inte lagras i bilden. Ta bort det och försök igen.");
    case InvalidTextEncoding:
        return stop("Indata är inte giltig UTF-8-text (byte nummer " + arg(m, 0) + ").");
    case InputTooLong:
        return stop("Indata är för långt (" + arg(m, 0) +
                    " tecken). Högst 32767 tecken kan lagras i en bild.");
    case KeyOutsideGrid:
        return stop("Nyckelpositionen (x " + arg(m, 0) + ", y " + arg(m, 1) +
                    ") ligger utanför bilden, som är " + arg(m, 2) + " x " + arg(m, 3) +
                    " bildpunkter." + kCrLf +
                    "Nyckel-x och nyckel-y måste vara heltal inom bilden. Ingenting har skrivits.");
    case MessageDoesNotFit:
        // Argument 0 is the message length, argument 1 the room from the key position.
        return stop(
            "Indata (" + arg(m, 0) + " tecken) får inte plats i bilden från nyckelpositionen: " +
            "där finns plats för " + arg(m, 1) + " tecken." + kCrLf + "Ingenting har skrivits.");
    case EncryptionFinished:
        return MessageBoxText{"Krypteringsprocess slutförd!", kApplicationTitle,
                              MessageBoxStyle::Information};
    case ShiftNotWhole:
        return stop("Förskjutningen du har valt (" + arg(m, 0) + ") är inget heltal." + kCrLf +
                    "Förskjutningen måste vara ett heltal, annars ändras tecknen i meddelandet. " +
                    "Ingenting har skrivits.");

    // Field checks below use fieldCheck: information title, error style.
    case KeyNotNumeric:
        return fieldCheck("Du måste mata in numeriska data!");
    case KeyAboveBound:
        return fieldCheck("Du måste mata in ett tal under " + arg(m, 0) + "!");
    case ValueNotNumeric:
        return fieldCheck("Du måste mata in numeriska värden!");
    case ShiftAboveLimit:
        return fieldCheck("Du måste mata in ett tal som är högst 29!");

    // Argument 0 is used as given, already formatted by the caller.
    case DecodeFinished:
        return MessageBoxText{"Det tog " + arg(m, 0) + " sekunder att dekryptera meddelandet",
                              kApplicationTitle, MessageBoxStyle::OkOnly};
    // Argument 0 is used twice: decodeFailure turns it into the failure's name, and it is also
    // shown raw as the error code.
    case DecodeFailed:
        return MessageBoxText{"Följande fel uppstod: " + decodeFailure(m) + kCrLf +
                                  "Felkod: " + arg(m, 0),
                              kApplicationTitle, MessageBoxStyle::OkOnly};
    // A warning rather than an error: the characters read before the picture ran out are still
    // decoded.
    case DecodeExhausted:
        return MessageBoxText{"Bilden tog slut efter " + arg(m, 0) + " av " + arg(m, 1) +
                                  " tecken; de tecken som fanns har dekrypterats.",
                              kApplicationTitle, MessageBoxStyle::Warning};

    default:
        return std::nullopt;
    }
}

// Files: names, pictures, key and text files.
std::optional<MessageBoxText> fileText(const Message& m) {
    using enum MessageId;
    switch (m.id) {
    case NoFileName:
        return fieldCheck("Du måste välja ett filnamn");
    case CannotOpenFile:
        // The reason is the cause's words or the system error's, per reasonText.
        return stop("Filen " + quoted(arg(m, 0)) + " kunde inte öppnas: " + reasonText(m) + ".");
    case CannotWriteFile:
        // "-" is standard output, where no file was there to be left untouched.
        if (arg(m, 0) == "-") {
            return stop("Bilden kunde inte skrivas till standard ut: " + reasonText(m) + ".");
        }
        // The second sentence is fixed: the existing file with that name was left as it was.
        return stop("Filen " + quoted(arg(m, 0)) + " kunde inte sparas: " + reasonText(m) + "." +
                    kCrLf + "En befintlig fil med samma namn har lämnats orörd.");
    case NotAPicture:
        return stop("Filen " + quoted(arg(m, 0)) + " är ingen bild som programmet kan läsa.");
    case PictureTruncated:
        return stop("Bilden " + quoted(arg(m, 0)) +
                    " är avkortad: filen innehåller inte alla bildpunkter.");
    case PictureMalformed:
        return stop("Bilden " + quoted(arg(m, 0)) + " är skadad och kan inte läsas.");
    case PictureTooLarge:
        // Arguments 1 and 2 are the picture's width and height.
        return stop("Bilden " + quoted(arg(m, 0)) + " är för stor (" + arg(m, 1) + " x " +
                    arg(m, 2) +
                    " bildpunkter); högst 32767 bildpunkter på varje led kan användas.");
    case LossyPictureFormat:
        return stop("Formatet för " + quoted(arg(m, 0)) +
                    " ändrar bildpunkternas färger och förstör det dolda meddelandet." + kCrLf +
                    "Spara bilden som .bmp eller .png.");
    case KeyFileTooShort:
        // Only the exact argument "1" takes the singular: "1" gives "rad", while "0" and "3" give
        // "rader".
        return stop("Nyckelfilen " + quoted(arg(m, 0)) + " har bara " + arg(m, 1) +
                    (arg(m, 1) == "1" ? " rad" : " rader") +
                    "; en nyckelfil har fyra: nyckel-y, nyckel-x, förskjutning och "
                    "inläsningslängd.");
    case KeyValueInvalid:
        return stop("Värdet \"" + arg(m, 0) + "\" i fältet " + fieldLabel(m) +
                    " är inget tal mellan -32768 och 32767." + kCrLf +
                    "Nyckelfilen har inte sparats.");
    case TextFileTooLarge:
        return stop("Textfilen " + quoted(arg(m, 0)) + " är för stor för att användas som indata.");
    case KeyFileTooLarge:
        return stop("Filen " + quoted(arg(m, 0)) + " är för stor för att vara en nyckelfil.");
    case KeyFileLineTooLong:
        return stop("Nyckelfilen " + quoted(arg(m, 0)) + " kan inte användas: rad " + arg(m, 1) +
                    " är för lång för att vara ett nyckelvärde.");
    case KeyFileLfLineEnds:
        return stop("Nyckelfilen " + quoted(arg(m, 0)) +
                    " har radslut LF där CR LF väntas; en nyckelfil har fyra rader, var och en "
                    "avslutad med CR LF: nyckel-y, nyckel-x, förskjutning och inläsningslängd.");
    case KeyFileForAnotherPicture:
        return stop("Nyckelfilen " + quoted(arg(m, 0)) + " hör inte till bilden " +
                    quoted(arg(m, 1)) +
                    ": bildpunkterna som nyckeln pekar ut är inte de som skrevs med den." + kCrLf +
                    "Bilden kan ha ersatts, eller så avbröts sparandet av bilden och nyckelfilen. "
                    "Ingenting har lästs.");
    case ReadingLengthNegative:
        return stop("Inläsningslängden \"" + arg(m, 0) +
                    "\" är negativ; den är antalet tecken som ska läsas, 0 eller fler.");
    case KeyFileLineRefused:
        return stop("Nyckelfilen " + quoted(arg(m, 0)) + " kan inte användas: rad " + arg(m, 1) +
                    " (" + fieldLabel(m) + ") är \"" + arg(m, 2) + "\"." + kCrLf + reasonText(m));
    case TextFileCharacterNotInCodePage:
        return stop("Textfilen " + quoted(arg(m, 0)) + " kan inte användas: tecknet \"" +
                    arg(m, 1) + "\" på rad " + arg(m, 2) +
                    " finns inte i teckentabellen Windows-1252 och kan inte lagras i bilden.");
    case TextNotInCodePage:
        return stop("Tecknet \"" + arg(m, 0) + "\" (tecken nummer " + arg(m, 1) +
                    ") kan inte sparas i en textfil med teckentabellen Windows-1252." + kCrLf +
                    "Ta bort det och försök igen. Ingenting har sparats.");
    default:
        return std::nullopt;
    }
}

// Memory, what a file is, pairs, locks and the plugin for other formats.
std::optional<MessageBoxText> placeText(const Message& m) {
    using enum MessageId;
    switch (m.id) {
    case PictureNeedsMemory:
        // An empty name means a new picture; the std::string gives both branches of the
        // conditional one type. Arguments 1 to 4 are width, height, memory needed and memory
        // allowed, in MB.
        return stop(
            (arg(m, 0).empty() ? std::string("En ny bild") : "Bilden " + quoted(arg(m, 0))) +
            " på " + arg(m, 1) + " x " + arg(m, 2) + " bildpunkter behöver " + arg(m, 3) +
            " MB minne, men programmet kan bara använda " + arg(m, 4) + " MB." + kCrLf +
            "Välj en mindre bild.");
    case OutOfMemory:
        return stop("Minnet räckte inte till, och åtgärden avbröts. Ingenting har sparats.");
    case PictureLargerThanCanvas:
        // A yes/no question: the styles are added together into one box style, and the answer
        // decides whether only the visible part is saved.
        return MessageBoxText{
            "Bilden är större än bildrutan: " + quoted(arg(m, 0)) + " har " + arg(m, 1) + " x " +
                arg(m, 2) + " bildpunkter, men bara de " + arg(m, 3) + " x " + arg(m, 4) +
                " som ryms i bildrutan sparas i " + quoted(arg(m, 5)) + ". Resten går förlorad." +
                kCrLf + "Dubbelklicka på bildrutan för att behålla hela bilden." + kCrLf + kCrLf +
                "Vill du ändå spara bara den synliga delen?",
            kApplicationTitle,
            MessageBoxStyle::Warning + MessageBoxStyle::YesNo + MessageBoxStyle::DefaultButton2};
    case NotARegularFile:
        return stop(quoted(arg(m, 0)) +
                    " är ingen vanlig fil utan till exempel en enhet eller en namngiven "
                    "rörledning; den varken läses eller skrivs." +
                    kCrLf + "Ange en vanlig fil.");
    case PairHalfSaved:
        return stop("Filen " + quoted(arg(m, 0)) + " har sparats, men filen " + quoted(arg(m, 1)) +
                    " kunde inte sparas: " + reasonText(m) + "." + kCrLf +
                    "De hör ihop; spara båda på nytt.");
    case LinkNotFollowed:
        return stop("Filen " + quoted(arg(m, 0)) + " kunde inte sparas: länken " +
                    quoted(arg(m, 1)) +
                    " tillhör en annan användare och ligger i en mapp där alla får skriva, "
                    "så den följs inte." +
                    kCrLf + "Ange filens egen sökväg.");
    case FolderLocked:
        return stop("Mappen " + quoted(arg(m, 0)) +
                    " hålls låst av ett annat program, så bilden och nyckelfilen kunde inte "
                    "sparas där." +
                    kCrLf + "Försök igen senare, eller spara i en annan mapp.");
    case PairLockHeld:
        return stop("Bilden och nyckelfilen kunde inte sparas i mappen " + quoted(arg(m, 0)) +
                    ": ett annat av dina program sparar där och håller låsfilen " +
                    quoted(arg(m, 1)) + "." + kCrLf +
                    "Försök igen senare, avsluta programmet som håller filen, eller spara i en "
                    "annan mapp.");
    // The plugin's reason comes from pluginFailure, and the period is added here.
    case PictureFormatsMissing:
        return stop("Filen " + quoted(arg(m, 0)) +
                    " är varken BMP eller PNG. Andra bildformat läses med tillägget " +
                    quoted(arg(m, 1)) + ", som inte kunde läsas in: " + pluginFailure(m) + ".");
    // Clauses: the reason after the sentence above.
    case PluginRefused:
        // Used alone, this sentence has no final period, as pluginRefusal builds it to serve as a
        // clause too.
        return stop(pluginRefusal(m));
    // Begins in lower case because, like the next message, it is worded as the reason after
    // PictureFormatsMissing's colon.
    case PluginEntryMissing:
        return stop("filen saknar ingången " + quoted(arg(m, 0)) +
                    " och är inget bildformatstillägg till den här versionen av Kvistra");
    case PluginEntryEmpty:
        return stop("ingången " + quoted(arg(m, 0)) + " gav inga bildläsare");

    default:
        return std::nullopt;
    }
}

// The desktop's settings, the end and the credits.
std::optional<MessageBoxText> desktopText(const Message& m) {
    using enum MessageId;
    switch (m.id) {
    case DisplayModeWarning:
        // The std::string is needed: adding the two literals alone would add two pointers, which
        // does not compile.
        return MessageBoxText{
            std::string("Du bör ställa in skärmen på minst 24-bitars färgdjup, ") +
                "annars kommer felaktigheter uppstå!" + kCrLf + kCrLf +
                "Vill du att Kvistra skall verkställa ändringarna!",
            "Systeminställningar", MessageBoxStyle::Question + MessageBoxStyle::YesNo};
    case DisplayModeSummary:
        // A rule of 70 dashes separates the heading; the colour depth is fixed text, while X and Y
        // come from arguments 0 and 1.
        return MessageBoxText{std::string("Följande inställningar kommer att träda i kraft:") +
                                  kCrLf + std::string(70, '-') + kCrLf + "X: " + arg(m, 0) + kCrLf +
                                  "Y: " + arg(m, 1) + kCrLf + "Färgdjup: " + "24, 32",
                              "System", MessageBoxStyle::Information + MessageBoxStyle::YesNo};
    case RestartQuestion:
        return MessageBoxText{"Vill du starta om för att ändringarna skall träda i kraft?", "Info",
                              MessageBoxStyle::SystemModal + MessageBoxStyle::YesNo};
    case DisplayModeChanged:
        return MessageBoxText{"Ändringen lyckades!", "Genomfört", MessageBoxStyle::SystemModal};
    case DisplayModeRefused:
        return MessageBoxText{"Läge ej tillåtet", "Fel", MessageBoxStyle::SystemModal};
    case TaskListNotAllowed:
        return MessageBoxText{
            std::string("Skrivbordet tillåter inte att Kvistra göms för eller visas i ") +
                "Aktivitetshanteraren.",
            "Special", MessageBoxStyle::Warning};

    // An empty title: the box shows the application's.
    case ExitReminder:
        // std::string again, so that + kCrLf concatenates instead of adding pointers.
        return MessageBoxText{std::string("Kom ihåg att ha nyckelfilen separerad från bitmappen!") +
                                  kCrLf + "Mvh, Programmeraren",
                              "", MessageBoxStyle::Information};
    case AboutProgrammer:
        return MessageBoxText{"Programmerat av Brennvik", "", MessageBoxStyle::OkOnly};
    case AboutHelper:
        return MessageBoxText{"Moraliskt stöd, Tolvmark", kInformation,
                              MessageBoxStyle::Information};
    case SystemInformationUnavailable:
        return MessageBoxText{"System Information Is Unavailable At This Time", "",
                              MessageBoxStyle::OkOnly};

    default:
        return std::nullopt;
    }
}

// Saved and written files read back, and work not yet saved.
std::optional<MessageBoxText> checkText(const Message& m) {
    using enum MessageId;
    switch (m.id) {
    // Every saved-picture check ends with kSaveAgain: save the picture again before the key file.
    case SavedPictureUnreadable:
        return stop("Bilden " + quoted(arg(m, 0)) +
                    " har sparats men kunde inte läsas tillbaka för kontroll: " + reasonText(m) +
                    kCrLf + kSaveAgain);
    case SavedPictureSizeDiffers:
        return stop("Bilden " + quoted(arg(m, 0)) +
                    " har sparats, men filen som lästes tillbaka har " + arg(m, 1) + " x " +
                    arg(m, 2) + " bildpunkter i stället för bildrutans " + arg(m, 3) + " x " +
                    arg(m, 4) + "." + kCrLf + kSaveAgain);
    case SavedPictureDiffers:
        return stop("Bilden " + quoted(arg(m, 0)) +
                    " har sparats, men i filen som lästes tillbaka skiljer sig bildpunkt (" +
                    arg(m, 1) + ", " + arg(m, 2) +
                    ") från bildrutan, så det dolda meddelandet kan vara förstört." + kCrLf +
                    kSaveAgain);
    case SavedMessageMisread:
        return stop("Bilden " + quoted(arg(m, 0)) +
                    " har sparats, men med nyckel-x, nyckel-y, förskjutningen och "
                    "inläsningslängden i fälten blir tecken nummer " +
                    arg(m, 1) + " fel när meddelandet läses tillbaka ur den." + kCrLf +
                    "Sätt tillbaka nyckelvärdena från genereringen, eller generera bilden på nytt "
                    "och spara den igen, innan du sparar nyckelfilen.");
    // The braces give the local strings a scope of their own within the switch.
    case UnsavedGeneration: {
        const std::string& what = arg(m, 0);
        // The code comes from WorkInHand::ask: "picture" or "key" name one unsaved part, and any
        // other code, "both" included, names both.
        const std::string unsaved =
            what == "picture" ? "Den genererade bilden har inte sparats"
            : what == "key"   ? "Nyckelvärdena för den genererade bilden har inte sparats i "
                                "någon nyckelfil"
                              : "Varken den genererade bilden eller dess nyckelvärden har sparats";
        // Yes, No and Cancel: WorkInHand::ask maps Yes to Save, No to GoOn and any other answer to
        // Stay.
        return MessageBoxText{
            unsaved + " sedan den senaste genereringen." + kCrLf + kCrLf + "Vill du spara först?" +
                kCrLf +
                "Ja sparar först, Nej går vidare utan att spara och Avbryt låter allt vara "
                "som det är.",
            kApplicationTitle, MessageBoxStyle::Warning + MessageBoxStyle::YesNoCancel};
    }
    // Unlike the saved-picture checks, a written picture that fails its check means nothing was
    // saved.
    case WrittenPictureUnreadable:
        return stop("Bilden " + quoted(arg(m, 0)) +
                    " skrevs men kunde inte läsas tillbaka för kontroll: " + reasonText(m) + kCrLf +
                    "Ingenting har sparats.");
    case WrittenPictureDiffers:
        return stop("Bilden " + quoted(arg(m, 0)) + " skrevs, men rad " + arg(m, 1) +
                    " i filen som lästes tillbaka skiljer sig från den som skrevs." + kCrLf +
                    "Ingenting har sparats.");
    case WrittenMessageMisread:
        return stop("Bilden " + quoted(arg(m, 0)) + " skrevs, men tecken nummer " + arg(m, 1) +
                    " blir fel när texten läses tillbaka ur den med nyckeln." + kCrLf +
                    "Ingenting har sparats.");
    default:
        return std::nullopt;
    }
}

// A message sealed with a passphrase.
std::optional<MessageBoxText> sealingText(const Message& m) {
    using enum MessageId;
    switch (m.id) {
    case SealedMessageRefused:
        // The two adjacent literals join at compile time; std::string(kCrLf) is needed because
        // adding kCrLf to a literal would add two pointers.
        return stop("Meddelandet kunde inte öppnas: lösenfrasen eller nyckeln stämmer inte, "
                    "eller så har bilden ändrats." +
                    std::string(kCrLf) + "Ingenting har ändrats.");
    case SealedMessageDoesNotFit:
        return stop("Indata (" + arg(m, 0) +
                    " tecken) får inte plats i bilden från nyckelpositionen när det skyddas med "
                    "lösenfras: där finns plats för " +
                    arg(m, 1) + " tecken." + kCrLf + "Ingenting har skrivits.");
    case PassphraseEmpty:
        return stop("Lösenfrasen är tom. Ingenting har ändrats.");
    case PassphrasesDiffer:
        return stop("Lösenfraserna är inte lika. Ingenting har ändrats.");
    case PassphraseTooLong:
        return stop("Lösenfrasen är för lång: högst " + arg(m, 0) +
                    " byte kan användas. Ingenting har ändrats.");
    case NoPassphraseTerminal:
        return stop("Det finns ingen terminal att fråga efter lösenfrasen på. Ange den med "
                    "--passphrase-file.");
    default:
        return std::nullopt;
    }
}

// A message hidden in a photo.
std::optional<MessageBoxText> photoText(const Message& m) {
    using enum MessageId;
    switch (m.id) {
    // arg 1 is the reason code; any code not listed reads as "not a PNG picture".
    case PhotoFormatRefused: {
        const std::string& why = arg(m, 1);
        const std::string reason = why == "depth16"    ? "den har 16 bitar per färgvärde"
                                   : why == "depthLow" ? "den har färre än 8 bitar per färgvärde"
                                   : why == "palette"  ? "den har en palett med färger"
                                                       : "den är ingen PNG-bild";
        return stop("Det går inte att gömma något i " + quoted(arg(m, 0)) + ": " + reason + "." +
                    kCrLf + "Spara fotot som PNG med 8 bitar per färgvärde, utan palett.");
    }
    case PhotoOutNotPng:
        return stop("Fotot med meddelandet sparas som PNG: ge " + quoted(arg(m, 0)) +
                    " ett namn som slutar på .png." + kCrLf + "Ingenting har skrivits.");
    case PhotoMessageDoesNotFit:
        return stop("Meddelandet (" + arg(m, 0) +
                    " byte) får inte plats i fotot utan att kunna upptäckas: där finns plats för " +
                    arg(m, 1) + " byte." + kCrLf +
                    "Välj ett större foto eller ett kortare meddelande. Ingenting har skrivits.");
    case PhotoBeyondLimit:
        return stop("Meddelandet (" + arg(m, 0) + " byte) får inte plats i fotot: högst " +
                    arg(m, 1) + " byte ryms." + kCrLf + "Ingenting har skrivits.");
    case PhotoNothingFound:
        return stop("Inget meddelande kunde läsas ur fotot: lösenfrasen stämmer inte, fotot bär "
                    "inget meddelande, eller så har det ändrats." +
                    std::string(kCrLf) + "Ingenting har skrivits.");
    case PhotoCoverDetectable:
        // A warning, not an error: argument 1 equal to "jpeg" picks the JPEG-block wording, any
        // other value the flat-area wording.
        return MessageBoxText{"Varning: " + quoted(arg(m, 0)) +
                                  (arg(m, 1) == "jpeg"
                                       ? " har spår av JPEG-komprimering (block om 8 x 8 "
                                         "bildpunkter)."
                                       : " har stora enfärgade ytor, som en skärmbild "
                                         "eller en ritning.") +
                                  " I en sådan bild kan ett gömt meddelande upptäckas." + kCrLf +
                                  "Ett foto som aldrig har sparats som JPEG döljer det bäst.",
                              kApplicationTitle, MessageBoxStyle::Warning};
    case PhotoFileNameRefused:
        return stop("Filen i fotot har ett namn som inte kan användas: " + quoted(arg(m, 0)) + "." +
                    kCrLf + "Ingenting har skrivits.");
    case PhotoFileExists:
        return stop("Filen " + quoted(arg(m, 0)) + " finns redan och ersätts inte." + kCrLf +
                    "Ingenting har skrivits.");
    case PhotoHidden:
        return MessageBoxText{"Meddelandet (" + arg(m, 1) + " byte) är gömt i " +
                                  quoted(arg(m, 0)) + ".",
                              kApplicationTitle, MessageBoxStyle::Information};
    case PhotoFileRevealed:
        return MessageBoxText{"Filen ur fotot är sparad som " + quoted(arg(m, 0)) + ".",
                              kApplicationTitle, MessageBoxStyle::Information};
    case WorkStopped:
        return stop("Arbetet avbröts. Ingenting har skrivits.");
    default:
        return std::nullopt;
    }
}

} // namespace

// Each group returns nullopt for ids it does not know, so the first group in this list to word an
// id wins; an id no group knows gives a generic unknown-error box.
MessageBoxText describe(const Message& m) {
    // Each group of messages in a function of its own; the first that knows the id words it.
    for (const auto text :
         {runText, fileText, placeText, desktopText, checkText, sealingText, photoText}) {
        if (std::optional<MessageBoxText> box = text(m)) {
            return std::move(*box);
        }
    }
    return stop("Okänt fel");
}

// Words an errno value; ENXIO and ENODEV share one text, and any value not listed, e.g. 9999,
// gives the unknown wording with that number appended.
std::string systemErrorText(int error) {
    switch (error) {
    case ENOENT:
        return "filen eller mappen finns inte";
    case EACCES:
        return "åtkomst nekas";
    case EPERM:
        return "åtgärden är inte tillåten";
    case EISDIR:
        return "det är en mapp";
    case ENOTDIR:
        return "en del av sökvägen är ingen mapp";
    case ENOSPC:
        return "disken är full";
    case EDQUOT:
        return "diskkvoten är förbrukad";
    case EROFS:
        return "filsystemet är skrivskyddat";
    case EEXIST:
        return "filen finns redan";
    case EMFILE:
        return "programmet har för många öppna filer";
    case ENFILE:
        return "systemet har för många öppna filer";
    case ENAMETOOLONG:
        return "namnet är för långt";
    case ELOOP:
        return "för många symboliska länkar i sökvägen";
    case EIO:
        return "in- eller utmatningsfel";
    case ENOMEM:
        return "minnet räcker inte";
    case EFBIG:
        return "filen blir för stor";
    case ETXTBSY:
        return "filen används av ett program som körs";
    case EBUSY:
        return "enheten eller resursen är upptagen";
    case EXDEV:
        return "filen kan inte flyttas över en filsystemsgräns";
    case EINVAL:
        return "ogiltigt argument";
    case ENXIO:
    case ENODEV:
        return "enheten finns inte";
    case EAGAIN:
        return "resursen är tillfälligt otillgänglig";
    case EINTR:
        return "åtgärden avbröts";
    case EBADF:
        return "ogiltig filreferens";
    case ESPIPE:
        return "filen går inte att läsa på valfri plats";
    case EPIPE:
        return "mottagaren har slutat läsa";
    case ENOTEMPTY:
        return "mappen är inte tom";
    case ESTALE:
        return "filreferensen är inte längre giltig";
    case EOPNOTSUPP:
        return "åtgärden stöds inte";
    case ETIMEDOUT:
        return "tidsgränsen överskreds";
    case EOVERFLOW:
        return "värdet är för stort";
    default:
        return "okänt systemfel (felkod " + std::to_string(error) + ")";
    }
}

} // namespace kvistra
