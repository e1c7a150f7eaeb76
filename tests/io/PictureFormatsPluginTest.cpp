// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/PictureFormatsPlugin.h"

#include "support/FileBytes.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "words/MessageCatalogue.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvistra {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// A folder under the build tree, which only its owner can write in, unlike /tmp.
class TrustedFolder {
public:
    TrustedFolder()
        : environment_("TMPDIR", fs::canonical(KVISTRA_TEST_FOLDER).string()) {}
    std::string operator/(const std::string& name) const { return folder_ / name; }
    const fs::path& path() const { return folder_.path(); }

private:
    test::ScopedEnvironment environment_;
    TempFolder folder_;
};

// The program built in this tree loads the tree's plugin; any other, a copy in a
// shared folder among them, loads the installed one, never one beside itself.
TEST(PictureFormatsPlugin, LoadsOnlyFromTheFoldersFixedAtBuildTime) {
    const std::string built = pictureFormatsPluginPath(fs::canonical(KVISTRA_CLI).string());
    EXPECT_EQ(built, fs::canonical(KVISTRA_PLUGIN).string());
    const std::string installed = pictureFormatsPluginPath("/usr/bin/kvistra-cli");
    EXPECT_TRUE(fs::path(installed).is_absolute()) << installed;
    EXPECT_NE(installed, built);
    for (const char* self : {"/tmp/x/bin/kvistra-cli", "", "bin/kvistra-cli"}) {
        SCOPED_TRACE(self);
        EXPECT_EQ(pictureFormatsPluginPath(self), installed);
    }
}

// A file that anyone but root and this user could have put in place is never loaded:
// not from a folder others may write in (sticky or not), nor one that belongs to
// another user, nor through a symbolic link. The file is no library at all, so a
// file that passes reaches the loader, whose words say so.
TEST(PictureFormatsPlugin, RefusesAFileOthersCouldHavePlanted) {
    const struct {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        uid_t folderOwner;
        uid_t fileOwner;
        const char* refused; // "folder", "file" or "" for none
        const char* why;
    } cases[] = {
        {"trusted", 0755, 0644, 0, 0, "", ""},
        {"folder writable by all", 0777, 0644, 0, 0, "folder", "writable"},
        {"sticky folder writable by all", 01777, 0644, 0, 0, "folder", "writable"},
        {"folder writable by its group", 0775, 0644, 0, 0, "folder", "writable"},
        {"file writable by all", 0755, 0666, 0, 0, "file", "writable"},
        {"file writable by its group", 0755, 0664, 0, 0, "file", "writable"},
        {"folder of another user", 0755, 0644, 65534, 0, "folder", "owner"},
        {"file of another user", 0755, 0644, 0, 65534, "file", "owner"},
    };
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving files to another user needs root";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TrustedFolder base;
        const std::string folder = base / "kvistra";
        const std::string file = folder + "/picture-formats.so";
        fs::create_directory(folder);
        test::writeBytes(file, std::string("no library"));
        ASSERT_EQ(::chown(file.c_str(), c.fileOwner, 0), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, 0), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);

        const LoadedPictureFormats loaded = loadPictureFormatsPlugin(file);
        EXPECT_EQ(loaded.formats, nullptr);
        if (std::string(c.refused).empty()) {
            EXPECT_FALSE(loaded.refusal) << describe(*loaded.refusal).text;
            EXPECT_FALSE(loaded.failure.empty());
            continue;
        }
        const std::string named = std::string(c.refused) == "folder" ? folder : file;
        ASSERT_TRUE(loaded.refusal);
        EXPECT_EQ(*loaded.refusal, (Message{MessageId::PluginRefused, {named, c.why}}));
    }
}

TEST(PictureFormatsPlugin, RefusesLinksAndWhatIsNoRegularFile) {
    const TrustedFolder base;
    test::writeBytes(base / "real.so", std::string("no library"));
    fs::create_directory(base / "real");
    fs::create_directory_symlink(base / "real", base / "linked");
    fs::create_symlink(base / "real.so", base / "link.so");
    fs::create_directory(base / "folder.so");
    ASSERT_EQ(::mkfifo((base / "pipe.so").c_str(), 0644), 0);
    const struct {
        std::string path;
        std::string named;
        const char* why;
    } cases[] = {
        {base / "link.so", base / "link.so", "link"},
        {base / "linked/picture-formats.so", base / "linked", "link"},
        {base / "folder.so", base / "folder.so", "kind"},
        {base / "pipe.so", base / "pipe.so", "kind"}, // opened without waiting for a writer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const LoadedPictureFormats loaded = loadPictureFormatsPlugin(c.path);
        EXPECT_EQ(loaded.formats, nullptr);
        ASSERT_TRUE(loaded.refusal);
        EXPECT_EQ(*loaded.refusal, (Message{MessageId::PluginRefused, {c.named, c.why}}));
    }
    const LoadedPictureFormats missing = loadPictureFormatsPlugin(base / "none.so");
    EXPECT_FALSE(missing.refusal);
    EXPECT_EQ(missing.systemError, ENOENT);
}

// A library that gives no readers says why, in the program's own words.
TEST(PictureFormatsPlugin, ALibraryWithoutReadersSaysWhy) {
    const struct {
        const char* path;
        MessageId id;
    } cases[] = {
        {KVISTRA_PLUGIN_WITHOUT_ENTRY, MessageId::PluginEntryMissing},
        {KVISTRA_PLUGIN_EMPTY_ENTRY, MessageId::PluginEntryEmpty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const LoadedPictureFormats loaded =
            loadPictureFormatsPlugin(fs::canonical(c.path).string());
        EXPECT_EQ(loaded.formats, nullptr);
        ASSERT_TRUE(loaded.refusal) << loaded.failure;
        EXPECT_EQ(*loaded.refusal, (Message{c.id, {"kvistra_picture_formats_1"}}));
    }
}

} // namespace
} // namespace kvistra
