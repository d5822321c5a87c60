#pragma once

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "store/file_system.h"

namespace zelquor::store::testing {

enum class FileOp {
    Status,
    ReadLink,
    CheckWritable,
    MakeDirectory,
    ListDirectory,
    OpenForReading,
    CreateExclusive,
    OpenLockFile,
    HandleStatus,
    Read,
    Write,
    SetPermissions,
    Flush,
    TryLock,
    Close,
    Rename,
    Remove,
    FlushDirectory,
    Pause
};

const char* FileOpName(FileOp op);

// Passes every call to the system's files, records each as "Op path" (the path of the file a
// handle was opened on, or "from -> to" for a rename) and makes the chosen operations fail with
// the chosen errno value. Pauses are recorded and not waited.
class FaultyFileSystem : public FileSystem {
public:
    void Fail(FileOp op, int error) { failures_[op] = error; }
    void Heal() { failures_.clear(); }
    // Links at these paths are reported as belonging to someone else.
    void DisownLink(const std::string& path) { disowned_.push_back(path); }
    // Runs action, with what the log names, just before each call of op reaches the system: the
    // moment another process could change the files under the store's feet.
    void Before(FileOp op, std::function<void(const std::string& what)> action) { actions_[op] = std::move(action); }

    const std::vector<std::string>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }
    int Count(FileOp op) const;
    std::size_t BytesRead() const { return bytesRead_; }

    int Status(const std::string& path, bool followLinks, FileStatus& status) override;
    int ReadLink(const std::string& path, std::string& target) override;
    int CheckWritable(const std::string& path) override;
    int MakeDirectory(const std::string& path, std::uint32_t permissions) override;
    int ListDirectory(const std::string& path, std::vector<std::string>& names) override;
    int OpenForReading(const std::string& path, Handle& handle) override;
    int CreateExclusive(const std::string& path, std::uint32_t permissions, Handle& handle) override;
    int OpenLockFile(const std::string& path, Handle& handle) override;
    int Status(Handle handle, FileStatus& status) override;
    int Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) override;
    int Write(Handle handle, const char* data, std::size_t size, std::size_t& written) override;
    int SetPermissions(Handle handle, std::uint32_t permissions) override;
    int Flush(Handle handle) override;
    int TryLock(Handle handle) override;
    int Close(Handle handle) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Remove(const std::string& path) override;
    int FlushDirectory(const std::string& path) override;
    void Pause(std::chrono::milliseconds duration) override;

private:
    // Records the call and answers the planted failure, or 0.
    int Enter(FileOp op, const std::string& what);
    std::string PathOf(Handle handle) const;

    FileSystem& real_ = SystemFileSystem();
    std::map<FileOp, int> failures_;
    std::map<FileOp, std::function<void(const std::string&)>> actions_;
    std::vector<std::string> disowned_;
    std::map<Handle, std::string> paths_;
    std::vector<std::string> log_;
    std::map<FileOp, int> counts_;
    std::size_t bytesRead_ = 0;
};

}  // namespace zelquor::store::testing
