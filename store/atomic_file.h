#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

// Small POSIX helpers for a file that several processes share: an exclusive lock held through a
// lock file, reading a whole file, and replacing a file so that readers see the old content or
// the new one and never a mixture, also after a crash. Failures answer an errno value.

namespace zelquor::store {

// Which version of a file a path leads to. Files are replaced, never rewritten in place, so a
// new version has a new inode; size and modification time catch edits made in place.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedSeconds = 0;
    long modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

class ExclusiveFileLock {
public:
    ExclusiveFileLock() = default;
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;
    ~ExclusiveFileLock();

    // Creates the lock file when missing (mode 0600) and waits for the lock.
    int Acquire(const std::filesystem::path& lockFile);

private:
    int fd_ = -1;
};

// Creates the directory and any missing parents, each with the given mode.
int CreateDirectories(const std::filesystem::path& directory, mode_t mode);

// Reads the whole file; ENOENT when it does not exist.
int ReadWholeFile(const std::filesystem::path& file, std::string& content, FileIdentity& identity,
                  mode_t& mode);

// Where the path leads now, without opening it; ENOENT when nothing is there.
int StatFile(const std::filesystem::path& file, FileIdentity& identity);

// Writes content to temp (same directory as target), flushes it to disk, renames it over target
// and flushes the directory. identity receives the new file's identity.
int ReplaceFile(const std::filesystem::path& target, const std::filesystem::path& temp,
                std::string_view content, mode_t mode, FileIdentity& identity);

}  // namespace zelquor::store
