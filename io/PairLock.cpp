// SPDX-License-Identifier: GPL-3.0-or-later
#include "PairLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kvistra {

namespace {

// The session's runtime folder when it is this user's alone.
std::optional<std::string> privateRuntimeFolder() {
    // Each check must pass: the variable is set and absolute, lstat shows a real directory (a link
    // to one fails), it is owned by the effective user, and no group or other permission bit is
    // set. Otherwise the caller locks the saved folder itself.
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (folder == nullptr || *folder != '/' || ::lstat(folder, &info) != 0 ||
        !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        return std::nullopt;
    }
    return folder;
}

bool lockWithin(int fd, std::chrono::milliseconds wait) {
    // Polls a non-blocking flock every 20 ms rather than blocking, so the wait ends near the
    // deadline. A wait of 0 gives one try; 10000 ms gives about 500. Errors other than EWOULDBLOCK
    // or EINTR fail at once.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace

Result<PairLock> PairLock::take(const std::string& folder, std::chrono::milliseconds wait) {
    FileDescriptor saved(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!saved.valid() || ::fstat(saved.get(), &info) != 0) {
        // An unopenable folder gives a PairLock with an invalid descriptor: success, but nothing
        // is locked.
        return PairLock(FileDescriptor());
    }
    if (const std::optional<std::string> runtime = privateRuntimeFolder()) {
        // Device and inode name the folder, so two paths to one folder, such as one through a
        // link, share one lock file.
        const std::string name = *runtime + "/kvistra-pair-" + std::to_string(info.st_dev) + "-" +
                                 std::to_string(info.st_ino) + ".lock";
        // If this open fails, for example because a link sits at the name (O_NOFOLLOW), the code
        // falls back to locking the folder.
        FileDescriptor lock(::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (lock.valid()) {
            // Only this user's programs can hold it, yet one may hang or be stopped.
            if (!lockWithin(lock.get(), wait)) {
                return Message{MessageId::PairLockHeld, {folder, name}};
            }
            return PairLock(std::move(lock));
        }
    }
    if (!lockWithin(saved.get(), wait)) {
        return Message{MessageId::FolderLocked, {folder}};
    }
    return PairLock(std::move(saved));
}

} // namespace kvistra
