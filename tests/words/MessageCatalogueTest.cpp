// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/MessageCatalogue.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace kvistra {
namespace {

// Why the reader of other formats was not loaded is said in words, never left empty.
TEST(MessageCatalogue, APluginNotLoadedAlwaysSaysWhy) {
    const std::string start = "Filen \"a.gif\" är varken BMP eller PNG. Andra bildformat läses "
                              "med tillägget \"/l/picture-formats.so\", som inte kunde läsas in: ";
    const auto missing = [](std::vector<Message> cause, int error = 0,
                            const std::string& loader = "") {
        return Message{MessageId::PictureFormatsMissing,
                       {"a.gif", "/l/picture-formats.so", loader},
                       error,
                       {},
                       std::move(cause)};
    };
    const struct {
        Message message;
        std::string reason;
    } cases[] = {
        {missing({}, ENOENT), "filen eller mappen finns inte."},
        {missing({}, 0, "invalid ELF header"), "invalid ELF header."},
        {missing({{MessageId::PluginRefused, {"/l", "writable"}}}),
         "\"/l\" kan ändras av andra än du och root. Tillägg läses bara in ur filer och mappar "
         "som ingen annan än du och root kan ändra."},
        {missing({{MessageId::PluginRefused, {"/l/picture-formats.so", "owner"}}}),
         "\"/l/picture-formats.so\" tillhör varken dig eller root. Tillägg läses bara in ur filer "
         "och mappar som ingen annan än du och root kan ändra."},
        {missing({{MessageId::PluginRefused, {"/l", "link"}}}),
         "\"/l\" är en symbolisk länk. Tillägg läses bara in ur filer och mappar som ingen annan "
         "än du och root kan ändra."},
        {missing({{MessageId::PluginRefused, {"/l/picture-formats.so", "kind"}}}),
         "\"/l/picture-formats.so\" är ingen vanlig fil. Tillägg läses bara in ur filer och "
         "mappar som ingen annan än du och root kan ändra."},
        {missing({{MessageId::PluginEntryMissing, {"kvistra_picture_formats_1"}}}),
         "filen saknar ingången \"kvistra_picture_formats_1\" och är inget bildformatstillägg "
         "till den här versionen av Kvistra."},
        {missing({{MessageId::PluginEntryEmpty, {"kvistra_picture_formats_1"}}}),
         "ingången \"kvistra_picture_formats_1\" gav inga bildläsare."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(describe(c.message).text, start + c.reason);
    }
}

// Standard output is no file: a write that fails there says the system's reason and
// never that a file was left untouched; a file's does.
TEST(MessageCatalogue, AFailedWriteClaimsAnUntouchedFileOnlyForAFile) {
    EXPECT_EQ(describe({MessageId::CannotWriteFile, {"-"}, ENOSPC}).text,
              "Bilden kunde inte skrivas till standard ut: disken är full.");
    EXPECT_EQ(describe({MessageId::CannotWriteFile, {"p.bmp"}, ENOSPC}).text,
              "Filen \"p.bmp\" kunde inte sparas: disken är full.\r\n"
              "En befintlig fil med samma namn har lämnats orörd.");
}

TEST(MessageCatalogue, AHeldPairLockNamesTheFolderAndTheLockFile) {
    EXPECT_EQ(describe({MessageId::PairLockHeld, {"/h/bilder", "/run/user/1/l.lock"}}).text,
              "Bilden och nyckelfilen kunde inte sparas i mappen \"/h/bilder\": ett annat av "
              "dina program sparar där och håller låsfilen \"/run/user/1/l.lock\".\r\n"
              "Försök igen senare, avsluta programmet som håller filen, eller spara i en annan "
              "mapp.");
}

// Each kind of file no photo is hidden in is named for what it is.
TEST(MessageCatalogue, ARefusedPhotoSaysWhy) {
    const struct {
        const char* why;
        const char* reason;
    } cases[] = {
        {"depth16", "den har 16 bitar per färgvärde"},
        {"depthLow", "den har färre än 8 bitar per färgvärde"},
        {"palette", "den har en palett med färger"},
        {"format", "den är ingen PNG-bild"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(describe({MessageId::PhotoFormatRefused, {"f.png", c.why}}).text,
                  std::string("Det går inte att gömma något i \"f.png\": ") + c.reason +
                      ".\r\nSpara fotot som PNG med 8 bitar per färgvärde, utan palett.");
    }
}

} // namespace
} // namespace kvistra
