// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The command-line tool's own words: its usage texts, its usage errors and the
// labels of its output. The messages it shares with the window live in the catalogue.
namespace kvistra::cli {

// The general help. Its closing lines state the number format the options accept and the three
// exit statuses, so a change to either in code also means a change to this text.
inline constexpr const char* kMainUsage =
    R"(Användning: kvistra-cli KOMMANDO [FLAGGOR]

Gömmer en text i bildpunkterna i en bild och läser tillbaka den, eller en text eller
en fil i ett foto, så att fotot inte ser ut att bära något.

Kommandon:
  hide      skriv en text i en bild (kryptobild) och spara nyckelfilen, eller göm
            en text eller en fil i ett foto
  reveal    läs tillbaka texten ur en kryptobild eller ett foto
  capacity  hur många tecken (i ett foto: byte) som ryms
  inspect   visa färgen och det odekrypterade tecknet i en bildpunkt

  kvistra-cli KOMMANDO --help   visar kommandots flaggor
  kvistra-cli --version         visar versionen

Tal skrivs med punkt som decimaltecken och utan tusentalsavgränsare.
Slutstatus: 0 klart, 1 fel, 2 felaktig användning.
)";

// Covers two forms: a text written into a picture with a key, and a message hidden in a photo.
// hidePhoto passes it to commandArguments, usageError and jobFailure.
inline constexpr const char* kHideUsage =
    R"(Användning: kvistra-cli hide --out BILD (--text TEXT | --text-file FIL | --message-file FIL)
                       [--cover BILD | --size BxH] [-x N] [-y N] [--shift S] [--adapt]
                       [--key NYCKELFIL] [--passphrase-file FIL | --ask-passphrase]
                       [--verify]
       kvistra-cli hide --photo FOTO --out BILD (--text TEXT | --text-file FIL | --file FIL)
                       (--passphrase-file FIL | --ask-passphrase) [--allow-detectable]

Skriver texten i bilden från nyckelpositionen, med slumpdata före och efter den,
och sparar bilden (24-bitars BMP, eller PNG när namnet slutar på .png).

  --out BILD          bilden som skrivs ("-": standard ut, som BMP)
  --text TEXT         texten (UTF-8; varje tecken måste finnas i Windows-1252)
  --text-file FIL     en textfil (UTF-8 eller Windows-1252) vars rader förenas
                      med "|", som "Infoga textfil"
  --message-file FIL  en fils byte som de står (Windows-1252)
  --cover BILD        bilden att skriva i (annars en vit bild)
  --size BxH          storleken på en vit bild (standard 269x253)
  -x N, -y N          nyckelpositionen: kolumn och rad (standard 5 och 5)
  --shift S           förskjutningen, ett heltal (standard 0, högst 29)
  --adapt             "Anpassa efter indata": endast texten, från övre vänstra hörnet
  --key NYCKELFIL     spara nyckelfilen (nyckel-y, nyckel-x, förskjutning, inläsningslängd)
  --passphrase-file FIL
                      skydda texten med lösenfrasen på filens första rad: den förseglas
                      och skrivs som tecken som inte går att skilja från slumpdata
                      (förskjutningen blir 0)
  --ask-passphrase    fråga efter lösenfrasen på terminalen (två gånger)
  --verify            läs tillbaka den skrivna filen, varje rad och texten ur den,
                      innan bilden läggs på plats

Med --photo göms meddelandet i en kopia av ett foto: färgvärden ändras med högst ett
steg där fotot är oroligt, och allt som behövs för att läsa det följer av lösenfrasen
(ingen nyckelfil). Välj det när bilden inte får se ut att bära något. Skicka fotot som
en fil: en meddelandetjänst eller ett socialt nätverk som komprimerar om bilden
förstör meddelandet.

  --photo FOTO        fotot att gömma i (PNG med 8 bitar per färgvärde); bilden som
                      skrivs (--out) är en PNG
  --file FIL          en fil, som sparas med sitt namn
  --allow-detectable  tillåt ett meddelande som är större än vad fotot rymmer utan att
                      det kan upptäckas
)";

// Both reveal and revealPhoto use this one text, which describes both the picture form and the
// photo form.
inline constexpr const char* kRevealUsage =
    R"(Användning: kvistra-cli reveal BILD (--key NYCKELFIL | -x N -y N --shift S --length L)
                         [--lines] [--out FIL] [--passphrase-file FIL | --ask-passphrase]
       kvistra-cli reveal --photo FOTO (--passphrase-file FIL | --ask-passphrase) [--out FIL]

Läser texten ur bilden och skriver den på standard ut följd av en radbrytning.

  --key NYCKELFIL     nyckelfilen med nyckel-y, nyckel-x, förskjutning och inläsningslängd
  -x N, -y N          nyckelpositionen: kolumn och rad
  --shift S           förskjutningen
  --length L          inläsningslängden: antal tecken
  --lines             gör varje "|" till en radbrytning
  --out FIL           skriv textens Windows-1252-byte till filen i stället ("-": standard ut),
                      endast när hela texten har lästs
  --passphrase-file FIL
                      öppna en text som skyddats med lösenfrasen på filens första rad
  --ask-passphrase    fråga efter lösenfrasen på terminalen
  --photo FOTO        läs meddelandet ur fotot med lösenfrasen: en text på standard ut
                      (eller till --out), en fil till --out eller med sitt eget namn i
                      den aktuella mappen, där den aldrig ersätter en fil
)";

// capacityPhoto uses this text. The photo form answers in bytes, the picture form in characters.
inline constexpr const char* kCapacityUsage =
    R"(Användning: kvistra-cli capacity (BILD | --size BxH) [-x N] [-y N] [--sealed] [--json]
       kvistra-cli capacity --photo FOTO [--json]

Skriver hur många tecken som ryms från nyckelpositionen (högst 32767).

  --size BxH          storleken på en vit bild, i stället för en bild
  -x N, -y N          nyckelpositionen: kolumn och rad (standard 5 och 5)
  --sealed            hur många tecken som ryms när texten skyddas med lösenfras
  --json              skriv svaret som ett JSON-objekt med bredd, höjd, position
                      och antal tecken
  --photo FOTO        hur många byte text som ryms i fotot utan att det kan upptäckas
)";

// X and Y count from 0 at the top left corner, as inspect passes them on.
inline constexpr const char* kInspectUsage =
    R"(Användning: kvistra-cli inspect BILD X Y [--json]

Visar färgvärdet hos bildpunkten i kolumn X och rad Y (från 0 i övre vänstra
hörnet), dess röda, gröna och blå byte och det odekrypterade tecknet för den
gröna byten.

  --json              skriv samma uppgifter som ett JSON-objekt
)";

// Usage errors.
inline constexpr const char* kProgramPrefix = "kvistra-cli: ";
// hideRequest returns this when --out is absent, after checking for stray arguments.
inline constexpr const char* kOutMissing = "--out saknas";
// Names the three message sources of the picture form of hide.
inline constexpr const char* kOneMessageSource =
    "ange en av --text, --text-file och --message-file";
inline constexpr const char* kCoverOrSize = "ange antingen --cover eller --size";
// Returned by optionsProblem in reveal when the number of picture arguments is not one.
inline constexpr const char* kOnePicture = "ange en bild";
// Covers both wrong cases: --key with any key option, and --key missing while one of the four key
// options is missing too.
inline constexpr const char* kKeyFileOrAllKeys =
    "ange antingen --key eller alla av -x, -y, --shift och --length";
inline constexpr const char* kPictureOrSize = "ange antingen en bild eller --size";
// hideRequest returns this unless exactly one of --text, --text-file and --file is given.
inline constexpr const char* kOnePhotoSource = "ange en av --text, --text-file och --file";
// Given both when no passphrase source is named and when both are, since a photo needs exactly
// one.
inline constexpr const char* kPhotoPassphraseSource =
    "ange --passphrase-file eller --ask-passphrase: ett foto läses med lösenfrasen";
// reveal returns this only when both sources are given; giving neither is allowed there.
inline constexpr const char* kOnePassphraseSource =
    "ange antingen --passphrase-file eller --ask-passphrase";
inline constexpr const char* kSealedAtShiftZero =
    "ett meddelande med lösenfras skrivs med förskjutningen 0";
// Returned by inspect unless it has exactly three positionals.
inline constexpr const char* kPictureAndPosition = "ange en bild, X och Y";
// Returned when X or Y is not a whole number.
inline constexpr const char* kPositionNotWhole = "X och Y måste vara heltal";
// How a usage error names the picture argument of "reveal".
inline constexpr const char* kPictureArgument = "BILD";

// Each helper below builds its message by joining fixed words with the text the user gave,
// unchanged.
inline std::string unknownCommand(const std::string& command) {
    return "okänt kommando: " + command;
}
inline std::string unknownOption(const std::string& option) {
    return "okänd flagga: " + option;
}
inline std::string optionWithoutValue(const std::string& option) {
    return "flaggan " + option + " saknar värde";
}
inline std::string optionGivenTwice(const std::string& option) {
    return "flaggan " + option + " är angiven två gånger";
}
// The commands pass the first stray positional to it.
inline std::string unexpectedArgument(const std::string& argument) {
    return "oväntat argument: " + argument;
}
inline std::string optionNotANumber(const std::string& option, const std::string& text) {
    return "flaggan " + option +
           " måste vara ett tal, skrivet med punkt som decimaltecken och utan "
           "tusentalsavgränsare: " +
           text;
}
inline std::string shiftRefused(const std::string& reason) {
    return "flaggan --shift: " + reason;
}
inline std::string invalidSize(const std::string& text) {
    return "ogiltig storlek för --size: " + text;
}
// For example sameFile("--photo", "--out", "a.png") gives "--photo och --out anger samma fil:
// a.png".
inline std::string sameFile(const std::string& option, const std::string& otherOption,
                            const std::string& path) {
    return option + " och " + otherOption + " anger samma fil: " + path;
}

// The labels of "inspect".
inline constexpr const char* kRedLabel = "Röd: ";
// The labels come before the decimal value of each channel in the plain output of inspect.
inline constexpr const char* kGreenLabel = "Grön: ";
inline constexpr const char* kBlueLabel = "Blå: ";
inline constexpr const char* kCharacterLabel = "Tecken: ";
// A character a terminal cannot show, by its code.
inline std::string characterCode(int code) {
    // The code is written in decimal, so DEL gives "(kod 127)".
    return "(kod " + std::to_string(code) + ")";
}

} // namespace kvistra::cli
