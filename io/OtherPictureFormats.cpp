// SPDX-License-Identifier: GPL-3.0-or-later
#include "OtherPictureFormats.h"

#include "PictureFormatsPlugin.h"

namespace kvistra {

namespace {

const OtherPictureFormats* given = nullptr;

} // namespace

void useOtherPictureFormats(const OtherPictureFormats& formats) {
    // Only the pointer is kept, so the formats must outlive every later call.
    given = &formats;
}

Result<const OtherPictureFormats*> otherPictureFormats(const std::string& path) {
    if (given != nullptr) {
        return given;
    }
    // Loaded on the first call only; a failed load is kept too and reported again on each later
    // call.
    static const LoadedPictureFormats plugin = loadPictureFormatsPlugin();
    if (plugin.formats == nullptr) {
        Message missing{MessageId::PictureFormatsMissing,
                        {path, pictureFormatsPluginPath(), plugin.failure},
                        plugin.systemError};
        if (plugin.refusal) {
            // The plugin's own refusal goes along as the cause.
            missing.cause.push_back(*plugin.refusal);
        }
        return missing;
    }
    return plugin.formats;
}

} // namespace kvistra
