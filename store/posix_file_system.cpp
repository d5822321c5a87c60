// The store's file operations on a POSIX system.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "store/file_system.h"

namespace zelquor::store {

namespace {

FileStatus StatusOf(const struct stat& st) {
    FileStatus status;
    if (S_ISREG(st.st_mode)) {
        status.kind = FileKind::Regular;
    } else if (S_ISDIR(st.st_mode)) {
        status.kind = FileKind::Directory;
    } else if (S_ISLNK(st.st_mode)) {
        status.kind = FileKind::SymbolicLink;
    } else {
        status.kind = FileKind::Other;
    }
    status.size = static_cast<std::uint64_t>(st.st_size);
    status.permissions = st.st_mode & 0777;
    status.ownedByMe = st.st_uid == ::geteuid();
    status.ownedBySystem = st.st_uid == 0;
    status.linkCount = static_cast<std::uint64_t>(st.st_nlink);
    status.device = static_cast<std::uint64_t>(st.st_dev);
    status.inode = static_cast<std::uint64_t>(st.st_ino);
    return status;
}

int OpenRetrying(const char* path, int flags, mode_t mode, int& fd) {
    do {
        fd = ::open(path, flags | O_CLOEXEC | O_NOCTTY, mode);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : 0;
}

// The queue of writers waiting for a lock file's flock: each waiter takes the next number from
// a counter kept in the lock file's first bytes and holds a byte-range lock on the byte of its
// number while it waits. Its turn has come when no byte of a smaller number is locked: a waiter
// that got the lock, gave up or died has let go of its byte. These are open-file-description
// locks, which never meet flock's, and like flock's they go with the last close.
constexpr off_t kQueueCounterBytes = 8;
constexpr off_t kFirstQueuePlace = 4096;
constexpr std::uint64_t kNoQueue = std::numeric_limits<std::uint64_t>::max();

int RangeLock(int fd, short type, off_t start, off_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    int r;
    do {
        r = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (r != 0 && errno == EINTR);
    if (r == 0) return 0;
    return errno == EACCES ? EAGAIN : errno;
}

// Takes the next number and holds its byte; EAGAIN while another waiter is taking one.
int JoinQueue(int fd, std::uint64_t& place) {
    if (int r = RangeLock(fd, F_WRLCK, 0, kQueueCounterBytes); r != 0) return r;
    unsigned char bytes[kQueueCounterBytes] = {};
    std::uint64_t next = 0;
    if (::pread(fd, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes)) {
        for (int i = 7; i >= 0; --i) next = (next << 8) | bytes[i];
    }
    // Far below off_t's end, and never wrapping onto places that are taken.
    if (next >= (std::uint64_t{1} << 60)) next = 0;
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>((next + 1) >> (8 * i));
    int r = ::pwrite(fd, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes) ? 0 : errno;
    if (r == 0) r = RangeLock(fd, F_WRLCK, kFirstQueuePlace + static_cast<off_t>(next), 1);
    RangeLock(fd, F_UNLCK, 0, kQueueCounterBytes);
    if (r == 0) place = next;
    return r;
}

// True while a waiter with a smaller number still holds its byte.
bool OthersAhead(int fd, std::uint64_t place) {
    if (place == 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kFirstQueuePlace;
    probe.l_len = static_cast<off_t>(place);
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
    return probe.l_type != F_UNLCK;
}

class PosixFileSystem final : public FileSystem {
public:
    int Status(const std::string& path, bool followLinks, FileStatus& status) override {
        struct stat st;
        if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return errno;
        status = StatusOf(st);
        return 0;
    }

    int ReadLink(const std::string& path, std::string& target) override {
        std::string buffer(256, '\0');
        for (;;) {
            const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
            if (n < 0) return errno;
            if (static_cast<std::size_t>(n) < buffer.size()) {
                buffer.resize(static_cast<std::size_t>(n));
                target = std::move(buffer);
                return 0;
            }
            buffer.resize(buffer.size() * 2);
        }
    }

    int CheckWritable(const std::string& path) override {
        return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
    }

    int MakeDirectory(const std::string& path, std::uint32_t permissions) override {
        if (::mkdir(path.c_str(), permissions) != 0) return errno;
        return ::chmod(path.c_str(), permissions) == 0 ? 0 : errno;  // mkdir's mode passes the umask
    }

    int ListDirectory(const std::string& path, std::vector<std::string>& names) override {
        DIR* dir = ::opendir(path.c_str());
        if (!dir) return errno;
        names.clear();
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
        const int error = errno;
        ::closedir(dir);
        return error;
    }

    int OpenForReading(const std::string& path, Handle& handle) override {
        return OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW, 0, handle);
    }

    int CreateExclusive(const std::string& path, std::uint32_t permissions, Handle& handle) override {
        return OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, permissions, handle);
    }

    int OpenLockFile(const std::string& path, Handle& handle) override {
        return OpenRetrying(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0600, handle);
    }

    int Status(Handle handle, FileStatus& status) override {
        struct stat st;
        if (::fstat(handle, &st) != 0) return errno;
        status = StatusOf(st);
        return 0;
    }

    int Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) override {
        ssize_t n;
        do {
            n = ::read(handle, buffer, size);
        } while (n < 0 && errno == EINTR);
        if (n < 0) return errno;
        got = static_cast<std::size_t>(n);
        return 0;
    }

    int Write(Handle handle, const char* data, std::size_t size, std::size_t& written) override {
        ssize_t n;
        do {
            n = ::write(handle, data, size);
        } while (n < 0 && errno == EINTR);
        if (n < 0) return errno;
        written = static_cast<std::size_t>(n);
        return 0;
    }

    int SetPermissions(Handle handle, std::uint32_t permissions) override {
        return ::fchmod(handle, permissions) == 0 ? 0 : errno;
    }

    int Flush(Handle handle) override { return ::fdatasync(handle) == 0 ? 0 : errno; }

    int TryLock(Handle handle) override {
        std::lock_guard<std::mutex> guard(queueMutex_);
        auto waiting = queuePlaces_.find(handle);
        if (waiting == queuePlaces_.end()) {
            std::uint64_t place = kNoQueue;
            const int joined = JoinQueue(handle, place);
            if (joined == EAGAIN) return EWOULDBLOCK;
            // A file system without range locks has no queue: the first to try wins.
            waiting = queuePlaces_.emplace(handle, joined == 0 ? place : kNoQueue).first;
        }
        const std::uint64_t place = waiting->second;
        if (place != kNoQueue && OthersAhead(handle, place)) return EWOULDBLOCK;
        int r;
        do {
            r = ::flock(handle, LOCK_EX | LOCK_NB);
        } while (r != 0 && errno == EINTR);
        if (r != 0) return errno;
        if (place != kNoQueue) RangeLock(handle, F_UNLCK, kFirstQueuePlace + static_cast<off_t>(place), 1);
        queuePlaces_.erase(waiting);
        return 0;
    }

    int Close(Handle handle) override {
        {
            std::lock_guard<std::mutex> guard(queueMutex_);
            queuePlaces_.erase(handle);
        }
        return ::close(handle) == 0 ? 0 : errno;
    }

    int Rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    int Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

    int FlushDirectory(const std::string& path) override {
        int fd = -1;
        if (int r = OpenRetrying(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY, 0, fd); r != 0) return r;
        const int r = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;  // some file systems cannot
        ::close(fd);
        return r;
    }

    void Pause(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }

private:
    std::mutex queueMutex_;
    std::unordered_map<Handle, std::uint64_t> queuePlaces_;  // lock files waited on, by handle
};

}  // namespace

FileSystem& SystemFileSystem() {
    static PosixFileSystem system;
    return system;
}

}  // namespace zelquor::store
