// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/FileDescriptor.h"

#include "io/KeyFile.h"
#include "io/TextImport.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace kvistra {
namespace {

using test::TempFolder;

// Checks the shared readers against files made in a fresh TempFolder. readWholeFile keeps a byte
// limit and reports missing paths and folders as CannotOpenFile. Together with readKeyFile and
// importTextFile, it refuses anything that is not a regular file. Each refusal names the path
// exactly as it was passed.
TEST(ReadWholeFile, ReadsUpToTheLimitAndRefusesMore) {
    const TempFolder dir;
    test::writeBytes(dir / "ten", std::string("0123456789"));
    EXPECT_EQ(*readWholeFile(dir / "ten", 10), "0123456789");

    // Ten bytes against a limit of 9: the message id given as the third argument is the one
    // returned, with the path as its only argument.
    const Result<std::string> over = readWholeFile(dir / "ten", 9, MessageId::KeyFileTooLarge);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.problem(), (Message{MessageId::KeyFileTooLarge, {dir / "ten"}}));
}

TEST(ReadWholeFile, MissingFilesAndFoldersCannotBeOpened) {
    const TempFolder dir;
    // A folder exists, yet it is expected to be reported just like an absent path.
    for (const std::string& path : {dir / "absent", dir.path().string()}) {
        const Result<std::string> bytes = readWholeFile(path, 100);
        ASSERT_FALSE(bytes);
        EXPECT_EQ(bytes.problem().id, MessageId::CannotOpenFile);
        EXPECT_EQ(bytes.problem().args.at(0), path);
    }
}

// Key files and text files are read as pictures are: a named pipe, which no one may
// ever write to, or a device is refused at once instead of waited on.
TEST(ReadWholeFile, OnlyRegularFilesAreRead) {
    const TempFolder dir;
    const std::string pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // The problem a reader gives, or none.
    const auto problemOf = [](const auto& result) {
        // Maps a success to nullopt and a failure to its Message, so every reader's result
        // compares against one optional Message whatever the result carries.
        return result ? std::optional<Message>() : std::optional<Message>(result.problem());
    };
    const struct {
        const char* name;
        std::function<std::optional<Message>(const std::string&)> read;
    } readers[] = {
        {"whole file",
         [&](const std::string& path) {
             return problemOf(readWholeFile(path, 100));
         }},
        {"key file",
         [&](const std::string& path) {
             return problemOf(readKeyFile(path));
         }},
        {"text file",
         [&](const std::string& path) {
             return problemOf(importTextFile(path));
         }},
    };
    for (const auto& reader : readers) {
        // /dev/null is a character device present on any POSIX system, so devices are covered
        // without creating one.
        for (const std::string& path : {pipe, std::string("/dev/null")}) {
            SCOPED_TRACE(std::string(reader.name) + ": " + path);
            EXPECT_EQ(reader.read(path), (Message{MessageId::NotARegularFile, {path}}));
        }
    }
}

} // namespace
} // namespace kvistra
