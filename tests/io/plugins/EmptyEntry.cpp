// SPDX-License-Identifier: GPL-3.0-or-later
// A plugin whose entry gives no readers.
#include "io/PictureFormatsPlugin.h"

extern "C" __attribute__((visibility("default"))) const kvistra::OtherPictureFormats*
KVISTRA_PICTURE_FORMATS_ENTRY() {
    return nullptr;
}
