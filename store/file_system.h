#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file operations behind the store file, one call each, so that tests can make any step fail
// (no space, read-only, denied, I/O error) and watch the order in which they happen. Every call
// answers 0 or an errno value. Paths are UTF-8.

namespace zelquor::store {

enum class FileKind { Regular, Directory, SymbolicLink, Other };

struct FileStatus {
    FileKind kind = FileKind::Other;
    std::uint64_t size = 0;
    std::uint32_t permissions = 0;  // the nine rwx bits
    bool ownedByMe = false;         // owned by the effective user
    bool ownedBySystem = false;     // owned by the superuser, as the system's own links are
    std::uint64_t linkCount = 1;    // the names the file has (hard links)
    // Which file it is: the same pair names the same file.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

class FileSystem {
public:
    using Handle = int;

    virtual ~FileSystem() = default;

    // What is at path; with followLinks false, a final symbolic link is described itself.
    virtual int Status(const std::string& path, bool followLinks, FileStatus& status) = 0;
    virtual int ReadLink(const std::string& path, std::string& target) = 0;
    // 0 when the effective user may write to the file at path.
    virtual int CheckWritable(const std::string& path) = 0;
    // One directory with exactly the given permissions, whatever the umask.
    virtual int MakeDirectory(const std::string& path, std::uint32_t permissions) = 0;
    virtual int ListDirectory(const std::string& path, std::vector<std::string>& names) = 0;

    // Opens an existing file for reading. Never blocks (a FIFO opens at once) and never follows a
    // final symbolic link.
    virtual int OpenForReading(const std::string& path, Handle& handle) = 0;
    // Creates a file that must not exist yet; a symbolic link there counts as existing and is
    // never followed, so a link planted at a fresh name cannot lead the write elsewhere.
    virtual int CreateExclusive(const std::string& path, std::uint32_t permissions, Handle& handle) = 0;
    // Opens the lock file, creating it when missing; never follows a final symbolic link, never
    // truncates, never blocks.
    virtual int OpenLockFile(const std::string& path, Handle& handle) = 0;

    virtual int Status(Handle handle, FileStatus& status) = 0;
    virtual int Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) = 0;
    virtual int Write(Handle handle, const char* data, std::size_t size, std::size_t& written) = 0;
    virtual int SetPermissions(Handle handle, std::uint32_t permissions) = 0;
    // The file's data on the disk, and whatever reading it back needs.
    virtual int Flush(Handle handle) = 0;
    // An exclusive lock on the whole file, or EWOULDBLOCK at once when another holds it. Handles
    // that keep trying are served in the order of their first try: a handle answers EWOULDBLOCK
    // while one that tried before it still waits, so that a writer which locks again at once
    // cannot keep the others out. The lock, and the place in the queue, go with the close.
    virtual int TryLock(Handle handle) = 0;
    virtual int Close(Handle handle) = 0;

    // Replaces to by from in one step.
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Remove(const std::string& path) = 0;
    // The directory's entries (a rename in it) on the disk.
    virtual int FlushDirectory(const std::string& path) = 0;

    // Waits between two attempts at a lock that another holds.
    virtual void Pause(std::chrono::milliseconds duration) = 0;
};

// The operating system's files.
FileSystem& SystemFileSystem();

}  // namespace zelquor::store
