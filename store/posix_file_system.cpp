// The store's file operations on a POSIX system.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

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
    return status;
}

int OpenRetrying(const char* path, int flags, mode_t mode, int& fd) {
    do {
        fd = ::open(path, flags | O_CLOEXEC | O_NOCTTY, mode);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : 0;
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
        int r;
        do {
            r = ::flock(handle, LOCK_EX | LOCK_NB);
        } while (r != 0 && errno == EINTR);
        return r == 0 ? 0 : errno;
    }

    int Close(Handle handle) override { return ::close(handle) == 0 ? 0 : errno; }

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
};

}  // namespace

FileSystem& SystemFileSystem() {
    static PosixFileSystem system;
    return system;
}

}  // namespace zelquor::store
