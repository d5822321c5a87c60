#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/file_system.h"

// Helpers for a file that several processes share, on top of the file-system seam: an exclusive
// lock held through a lock file, reading a whole file, and replacing a file so that readers see
// the old content or the new one and never a mixture, also after a crash. Failures answer an
// errno value; ENODEV stands for "not a regular file" and EFBIG for "larger than allowed".

namespace zelquor::store {

class ExclusiveFileLock {
public:
    explicit ExclusiveFileLock(FileSystem& files) : files_(files) {}
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;
    ~ExclusiveFileLock();

    // Creates the lock file when missing (mode 0600) and tries for the lock until maxWait has
    // passed: EWOULDBLOCK when another process holds it all that time. Writers that wait are
    // served in turn. The lock answered is on the file the path names once it is held.
    int Acquire(const std::string& lockFile, std::chrono::milliseconds maxWait);

private:
    void Release();

    FileSystem& files_;
    FileSystem::Handle handle_ = -1;
};

// Where the file at path is kept: path itself, or the target of the symbolic links that lead from
// it. A link is followed only when it belongs to the effective user or to the system, so that a
// link someone else planted never leads a write (say, by root with the user's home) to a file of
// theirs. The answer may not exist yet; anything there but a regular file is refused with ENODEV.
int ResolveFile(FileSystem& files, const std::string& path, std::string& resolved);

// The same rule for every folder on the way to an absolute directory, links inside links'
// targets included: 0 when every component is a folder or a link that may be followed to one;
// EACCES for a link someone else owns, ENOTDIR for a file where a folder should be, ENOENT for a
// missing one (a link that leads nowhere included), ELOOP for links without end.
int CheckFolderPath(FileSystem& files, const std::string& directory);

// Creates the directory and any missing parents, each with the given permissions.
int CreateDirectories(FileSystem& files, const std::string& directory, std::uint32_t permissions);

// Reads the whole regular file, refusing one of more than maxBytes without reading it;
// ENOENT when it does not exist.
int ReadWholeFile(FileSystem& files, const std::string& file, std::size_t maxBytes, std::string& content,
                  FileStatus& status);

// Writes content to a new file beside target (created exclusively under a fresh name), flushes
// it, renames it over target and flushes the directory. A failure before the rename removes the
// new file; once the rename is done the answer is 0, whether or not the directory's flush works.
int ReplaceFile(FileSystem& files, const std::string& target, std::string_view content, std::uint32_t permissions);

// Removes the new files that writers killed in the middle of ReplaceFile left beside target: only
// names ReplaceFile makes. Only to be called while holding the lock that every writer of target
// takes.
void RemoveLeftoverFiles(FileSystem& files, const std::string& target);

// The names ReplaceFile gives its new files, for tests and for RemoveLeftoverFiles.
bool IsReplacementFileName(std::string_view name, std::string_view targetName);

}  // namespace zelquor::store
