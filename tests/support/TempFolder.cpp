// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace kvistra::test {

// mkdtemp fills in the XXXXXX inside pattern's own buffer and creates the folder. If it fails, a
// runtime_error is thrown and no folder exists.
TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvistra-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Owner rights are added first, so that folders a test made unreadable or unwritable can still
    // be emptied. Errors are ignored, so the destructor never throws.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::operator/(const std::string& name) const {
    return (path_ / name).string();
}

// Names come back sorted, because directory_iterator gives them in no set order and tests compare
// the list with a fixed one.
std::vector<std::string> TempFolder::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kvistra::test
