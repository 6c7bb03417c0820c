#include "engine/prefs/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

DataFolderLock::~DataFolderLock() {
    Release();
}

void DataFolderLock::Release() {
    if (fd_ < 0) return;
    // Closing the only descriptor of the lock file drops the lock.
    close(fd_);
    fd_ = -1;
}

DataFolderLock::Result DataFolderLock::Acquire(const std::filesystem::path& folder) {
    Release();
    error_.clear();
    const std::filesystem::path file = folder / kFileName;
    // Close-on-exec: a program the game starts must not keep the folder taken after the game ends.
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A lock needs no write access to its file, only the file.
        fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && errno == ENOENT) return Result::ReadOnly;
    }
    if (fd < 0) {
        error_ = "cannot open " + file.string() + ": " + std::strerror(errno);
        return Result::Failed;
    }
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int lockError = errno;
        close(fd);
        if (lockError == EWOULDBLOCK) return Result::InUse;
        error_ = "cannot lock " + file.string() + ": " + std::strerror(lockError);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Held;
}

}  // namespace engine
