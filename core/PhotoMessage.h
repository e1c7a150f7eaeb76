// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"
#include "SecretBytes.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kvistra {

// What a photo carries, before it is sealed: a text, or a file with its name. The
// kind and the name are sealed with it, so nothing tells them apart outside.
struct PhotoContent {
    bool isFile = false;
    std::string name; // a file's own name, no folder
};

// Bytes besides the content: the kind, and a file's name with its length.
std::size_t photoContentOverhead(const PhotoContent& content);

// The kind, the name and the content in one locked buffer. PhotoFileNameRefused
// for a name that could not be read back as the name of a file in one folder.
Result<SecretBytes> packPhotoMessage(const PhotoContent& content, std::string_view bytes);

// A packed message taken apart; its content is a view into `packed`.
struct UnpackedPhotoMessage {
    PhotoContent content;
    std::string_view bytes;
};
// PhotoFileNameRefused for a name that leads outside a folder or holds control
// characters; PhotoNothingFound when the bytes are not a packed message.
Result<UnpackedPhotoMessage> unpackPhotoMessage(const SecretBytes& packed);

// Whether a name stored with a file can be written in the chosen folder as it
// stands: not empty, no folder, not "." or "..", no control character.
bool isPlainFileName(std::string_view name);

} // namespace kvistra
