// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OtherPictureFormats.h"
#include "core/Message.h"

#include <optional>
#include <string>

namespace kvistra {

// The entry the plugin exports: its readers, alive while the program runs. The
// number changes with the interface, so that an old plugin is never called.
#define KVISTRA_PICTURE_FORMATS_ENTRY kvistra_picture_formats_1
#define KVISTRA_STRING_OF(name) #name
#define KVISTRA_STRING(name) KVISTRA_STRING_OF(name)
inline constexpr const char* kPictureFormatsEntryName =
    KVISTRA_STRING(KVISTRA_PICTURE_FORMATS_ENTRY);
extern "C" using PictureFormatsEntry = const OtherPictureFormats * (*)();

// Where the plugin is loaded from, both places fixed when the program is built: the
// build tree's library folder for the program built there (`self`, the program's
// own resolved path, is the one the build made), the installed library folder for
// any other, a copy elsewhere or a program that cannot see its own path. Never a
// place found from where a program lies, which anyone may copy it to.
std::string pictureFormatsPluginPath(const std::string& self);
// The same for this program, as /proc tells where it lies.
std::string pictureFormatsPluginPath();

struct LoadedPictureFormats {
    const OtherPictureFormats* formats; // null when the plugin could not be loaded
    std::string failure;                // and then why: the loader's words,
    int systemError = 0;                // or the system's error number,
    std::optional<Message> refusal{};   // or our own reason (PluginRefused, PluginEntryMissing,
                                        // PluginEntryEmpty)
};

// The plugin at the absolute `path`, loaded only when nobody but root and this user
// can have put it there: the file and every folder from the root down to it are
// owned by one of the two and writable by no group or other user (a folder that
// everybody may write in, sticky or not, lets anyone create a missing name in it),
// and none of them is a symbolic link. Loaded for good: the plugin is never unloaded.
LoadedPictureFormats loadPictureFormatsPlugin(const std::string& path);
// The plugin where pictureFormatsPluginPath() says.
LoadedPictureFormats loadPictureFormatsPlugin();

} // namespace kvistra
