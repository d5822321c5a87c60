#include "store/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zelquor::store {

namespace {

FileIdentity IdentityOf(const struct stat& st) {
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec),
                        st.st_mtim.tv_nsec};
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, so that a failing close is seen.
    int Close() {
        int r = ::close(fd_);
        fd_ = -1;
        return r == 0 ? 0 : errno;
    }

private:
    int fd_;
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int SyncDirectory(const std::filesystem::path& directory) {
    Descriptor dir(OpenRetrying(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY));
    if (dir.get() < 0) return errno;
    if (::fsync(dir.get()) != 0 && errno != EINVAL) return errno;
    return 0;
}

}  // namespace

ExclusiveFileLock::~ExclusiveFileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

int ExclusiveFileLock::Acquire(const std::filesystem::path& lockFile) {
    fd_ = OpenRetrying(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd_ < 0) return errno;
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

int CreateDirectories(const std::filesystem::path& directory, mode_t mode) {
    if (directory.empty()) return 0;
    struct stat st;
    if (::stat(directory.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    if (directory.has_parent_path() && directory.parent_path() != directory) {
        if (int r = CreateDirectories(directory.parent_path(), mode); r != 0) return r;
    }
    if (::mkdir(directory.c_str(), mode) != 0) return errno == EEXIST ? 0 : errno;
    // mkdir's mode passes through the umask; the directory gets exactly the mode asked for.
    return ::chmod(directory.c_str(), mode) == 0 ? 0 : errno;
}

int StatFile(const std::filesystem::path& file, FileIdentity& identity) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) return errno;
    identity = IdentityOf(st);
    return 0;
}

int ReadWholeFile(const std::filesystem::path& file, std::string& content, FileIdentity& identity,
                  mode_t& mode) {
    Descriptor fd(OpenRetrying(file.c_str(), O_RDONLY));
    if (fd.get() < 0) return errno;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EISDIR;
    identity = IdentityOf(st);
    mode = st.st_mode & 07777;
    content.clear();
    content.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return 0;
}

int ReplaceFile(const std::filesystem::path& target, const std::filesystem::path& temp,
                std::string_view content, mode_t mode, FileIdentity& identity) {
    Descriptor fd(OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode));
    if (fd.get() < 0) return errno;
    if (::fchmod(fd.get(), mode) != 0) return errno;
    if (int r = WriteAll(fd.get(), content); r != 0) return r;
    // fdatasync also flushes the size and whatever else reading the data back needs.
    if (::fdatasync(fd.get()) != 0) return errno;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return errno;
    if (int r = fd.Close(); r != 0) return r;
    if (::rename(temp.c_str(), target.c_str()) != 0) return errno;
    identity = IdentityOf(st);
    return SyncDirectory(target.parent_path());
}

}  // namespace zelquor::store
