// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureFormatsPlugin.h"

#include "FileDescriptor.h"

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kvistra {

namespace {

Message refused(const std::string& path, const char* why) {
    return {MessageId::PluginRefused, {path, why}};
}

// Whether only root and this user can change what `info` describes.
const char* untrusted(const struct stat& info) {
    if (info.st_uid != 0 && info.st_uid != ::geteuid()) {
        return "owner";
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return "writable";
    }
    return nullptr;
}

// One step down from `folder`, never through a symbolic link: the opened entry,
// or why it is not taken (a system error as CannotOpenFile).
Result<FileDescriptor> openStep(int folder, const std::string& name, const std::string& path,
                                bool last) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? O_NONBLOCK : O_DIRECTORY);
    FileDescriptor fd(::openat(folder, name.c_str(), flags));
    struct stat info {};
    if (!fd.valid()) {
        const int error = errno;
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(info.st_mode)) {
            return refused(path, "link");
        }
        return Message{MessageId::CannotOpenFile, {path}, error};
    }
    if (::fstat(fd.get(), &info) != 0) {
        return Message{MessageId::CannotOpenFile, {path}, errno};
    }
    if (last && !S_ISREG(info.st_mode)) {
        return refused(path, "kind");
    }
    if (const char* why = untrusted(info)) {
        return refused(path, why);
    }
    return fd;
}

// The plugin file, opened a folder at a time from the root, so that each one
// checked is the one the next is opened in.
Result<FileDescriptor> openTrusted(const std::filesystem::path& path) {
    Result<FileDescriptor> at = openStep(AT_FDCWD, "/", "/", false);
    std::filesystem::path reached = "/";
    for (const std::filesystem::path& name : path.relative_path()) {
        if (!at) {
            break;
        }
        reached /= name;
        at = openStep(at->get(), name.string(), reached.string(), reached == path);
    }
    return at;
}

LoadedPictureFormats failed(const Message& why) {
    if (why.id == MessageId::CannotOpenFile) {
        return {nullptr, {}, why.systemError};
    }
    return {nullptr, {}, 0, why};
}

} // namespace

std::string pictureFormatsPluginPath(const std::string& self) {
    const char* folder = self == KVISTRA_BUILD_TREE_PROGRAM ? KVISTRA_BUILD_TREE_PLUGIN_DIR
                                                            : KVISTRA_INSTALLED_PLUGIN_DIR;
    return std::string(folder) + "/" + KVISTRA_PICTURE_FORMATS_PLUGIN;
}

std::string pictureFormatsPluginPath() {
    std::error_code error;
    return pictureFormatsPluginPath(
        std::filesystem::read_symlink("/proc/self/exe", error).string());
}

LoadedPictureFormats loadPictureFormatsPlugin(const std::string& path) {
    const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    if (!normal.is_absolute() || !normal.has_filename()) {
        return {nullptr, {}, EINVAL};
    }
    Result<FileDescriptor> file = openTrusted(normal);
    if (!file) {
        return failed(file.problem());
    }
    // Through the descriptor the loader maps the very file checked. Without /proc the
    // path does as well: every folder on it was checked, so only root and this user,
    // who could run anything anyway, could change what it names meanwhile.
    const std::string descriptor = "/proc/self/fd/" + std::to_string(file->get());
    const bool viaDescriptor = ::access(descriptor.c_str(), R_OK) == 0;
    // Never closed: the readers it gives live as long as the program.
    void* library = dlopen((viaDescriptor ? descriptor : path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return {nullptr, dlerror()};
    }
    // The loader knows the library by that name: were the number reused, another
    // load by it would be given this library again.
    if (viaDescriptor) {
        file->release();
    }
    void* entry = dlsym(library, kPictureFormatsEntryName);
    if (entry == nullptr) {
        return failed({MessageId::PluginEntryMissing, {kPictureFormatsEntryName}});
    }
    const OtherPictureFormats* formats = reinterpret_cast<PictureFormatsEntry>(entry)();
    if (formats == nullptr) {
        return failed({MessageId::PluginEntryEmpty, {kPictureFormatsEntryName}});
    }
    return {formats, {}};
}

LoadedPictureFormats loadPictureFormatsPlugin() {
    return loadPictureFormatsPlugin(pictureFormatsPluginPath());
}

} // namespace kvistra
