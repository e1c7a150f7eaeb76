// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoMessage.h"

#include <algorithm>

namespace kvistra {

namespace {

// This is the first packed byte. Any other value there is read as no message.
enum Kind : unsigned char { Text = 0, File = 1 };
constexpr std::size_t kLongestName = 255; // one byte holds its length; NAME_MAX too

} // namespace

bool isPlainFileName(std::string_view name) {
    // A name over 255 bytes cannot be stored in its one length byte. "." and ".." would name a
    // folder, not a file.
    if (name.empty() || name.size() > kLongestName || name == "." || name == "..") {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // A slash, the C0 control bytes and DEL are refused. Bytes from 0x80 up pass, so UTF-8
        // names are accepted.
        return c == '/' || byte < 0x20 || byte == 0x7f;
    });
}

std::size_t photoContentOverhead(const PhotoContent& content) {
    // A text takes one kind byte. A file takes the kind byte, the length byte and the name, so
    // "a.txt" gives 7.
    return content.isFile ? 2 + content.name.size() : 1;
}

Result<SecretBytes> packPhotoMessage(const PhotoContent& content, std::string_view bytes) {
    if (content.isFile && !isPlainFileName(content.name)) {
        return Message{MessageId::PhotoFileNameRefused, {content.name}};
    }
    SecretBytes packed(photoContentOverhead(content) + bytes.size());
    const char kind = content.isFile ? File : Text;
    packed.append(std::string_view(&kind, 1));
    if (content.isFile) {
        // The name always fits one byte, because isPlainFileName has already capped it at 255.
        const auto length = static_cast<char>(content.name.size());
        packed.append(std::string_view(&length, 1));
        packed.append(content.name);
    }
    packed.append(bytes);
    return packed;
}

Result<UnpackedPhotoMessage> unpackPhotoMessage(const SecretBytes& packed) {
    const std::string_view all(reinterpret_cast<const char*>(packed.data()), packed.size());
    if (all.empty() || (all[0] != Text && all[0] != File)) {
        return Message{MessageId::PhotoNothingFound, {}};
    }
    if (all[0] == Text) {
        return UnpackedPhotoMessage{{}, all.substr(1)};
    }
    // A lone File byte has no length byte; with length 0 it then fails the size check.
    const std::size_t length = all.size() > 1 ? static_cast<unsigned char>(all[1]) : 0;
    // The whole name must lie inside the buffer.
    if (all.size() < 2 + length) {
        return Message{MessageId::PhotoNothingFound, {}};
    }
    PhotoContent content{true, std::string(all.substr(2, length))};
    // Names are checked again on reading, because the unpacked bytes come from the photo and not
    // from this process.
    if (!isPlainFileName(content.name)) {
        return Message{MessageId::PhotoFileNameRefused, {content.name}};
    }
    // The result's bytes view into `packed`, so `packed` must outlive the result.
    return UnpackedPhotoMessage{std::move(content), all.substr(2 + length)};
}

} // namespace kvistra
