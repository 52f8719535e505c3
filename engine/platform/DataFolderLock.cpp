/*
 * Keeps two processes out of one data folder by holding an flock on a file in it for as long as
 * the returned lock object lives.
 */
#include "engine/platform/DataFolderLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

DataFolderLock::Result DataFolderLock::Acquire(const std::string& folder) {
    Result result;
    const std::string path = folder + "/" + kFileName;
    // Close-on-exec keeps a program started by the game from inheriting the descriptor and with it
    // the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        result.message = "cannot open the lock file " + path + " (" + std::strerror(errno) + ")";
        return result;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, since later calls may overwrite errno.
        const int error = errno;
        if (error == EWOULDBLOCK) {
            char text[32] = {};
            // Reading one byte less than the zeroed buffer leaves a terminator for strtol.
            const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            result.heldByOther = true;
            result.holderPid = n > 0 ? std::strtol(text, nullptr, 10) : 0;
            result.message =
                "the data folder " + folder + " is in use by another game process" +
                (result.holderPid > 0 ? " (process " + std::to_string(result.holderPid) + ")" : "");
        } else {
            result.message = "cannot lock " + path + " (" + std::strerror(error) + ")";
        }
        ::close(fd);
        return result;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, or a shorter number would keep old digits: 42 written over 12345 would leave
    // 345 behind.
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The lock itself holds; only the note of who holds it is missing.
    }
    result.lock.reset(new DataFolderLock(fd));
    return result;
}

DataFolderLock::~DataFolderLock() {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

}  // namespace engine
