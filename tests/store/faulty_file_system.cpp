/*
 * Implements FaultyFileSystem. Each override first calls Enter, which logs "Op what", counts the
 * call, runs any Before action and returns the planted errno value. A non-zero value ends the call
 * before the system's files are touched; zero forwards the call to real_. Handles opened
 * successfully are mapped to their paths so later handle calls can log that path, and Close
 * removes the mapping. Status can also report selected links as owned by neither the caller nor
 * the system.
 */
#include "faulty_file_system.h"

#include <algorithm>

namespace zelquor::store::testing {

// Names follow the order of FileOp's declaration and are indexed by the enum's value, so a new
// operation needs its name at the same position.
const char* FileOpName(FileOp op) {
    static const char* const kNames[] = {
        "Status",         "ReadLink",        "CheckWritable",  "MakeDirectory", "ListDirectory",
        "OpenForReading", "CreateExclusive", "OpenLockFile",   "HandleStatus",  "Read",
        "Write",          "SetPermissions",  "Flush",          "TryLock",       "Close",
        "Rename",         "Remove",          "FlushDirectory", "Pause"};
    return kNames[static_cast<int>(op)];
}

// Uses find rather than operator[], so the method stays const and an operation never entered
// answers 0 without being inserted.
int FaultyFileSystem::Count(FileOp op) const {
    auto it = counts_.find(op);
    return it == counts_.end() ? 0 : it->second;
}

// The call is logged and counted even when it is made to fail, and a Before action runs before the
// planted failure is looked up, so actions also run on failing calls.
int FaultyFileSystem::Enter(FileOp op, const std::string& what) {
    log_.push_back(std::string(FileOpName(op)) + ' ' + what);
    ++counts_[op];
    if (auto action = actions_.find(op); action != actions_.end()) {
        // The action may call Before for the same operation, which replaces the map entry and
        // would destroy the function while it runs; the copy keeps it alive.
        const auto run = action->second;  // the action may replace itself
        run(what);
    }
    auto it = failures_.find(op);
    return it == failures_.end() ? 0 : it->second;
}

// Answers "?" for a handle not opened through this object or already closed.
std::string FaultyFileSystem::PathOf(Handle handle) const {
    auto it = paths_.find(handle);
    return it == paths_.end() ? "?" : it->second;
}

// A disowned path changes the answer only when the real call succeeded and found a symbolic link;
// both ownership flags are then cleared.
int FaultyFileSystem::Status(const std::string& path, bool followLinks, FileStatus& status) {
    if (int r = Enter(FileOp::Status, path)) return r;
    const int r = real_.Status(path, followLinks, status);
    if (r == 0 && status.kind == FileKind::SymbolicLink &&
        std::find(disowned_.begin(), disowned_.end(), path) != disowned_.end()) {
        status.ownedByMe = false;
        status.ownedBySystem = false;
    }
    return r;
}

int FaultyFileSystem::ReadLink(const std::string& path, std::string& target) {
    if (int r = Enter(FileOp::ReadLink, path)) return r;
    return real_.ReadLink(path, target);
}

int FaultyFileSystem::CheckWritable(const std::string& path) {
    if (int r = Enter(FileOp::CheckWritable, path)) return r;
    return real_.CheckWritable(path);
}

int FaultyFileSystem::MakeDirectory(const std::string& path, std::uint32_t permissions) {
    if (int r = Enter(FileOp::MakeDirectory, path)) return r;
    return real_.MakeDirectory(path, permissions);
}

int FaultyFileSystem::ListDirectory(const std::string& path, std::vector<std::string>& names) {
    if (int r = Enter(FileOp::ListDirectory, path)) return r;
    return real_.ListDirectory(path, names);
}

int FaultyFileSystem::OpenForReading(const std::string& path, Handle& handle) {
    if (int r = Enter(FileOp::OpenForReading, path)) return r;
    const int r = real_.OpenForReading(path, handle);
    // The path is recorded only on success, as handle is meaningful only then.
    if (r == 0) paths_[handle] = path;
    return r;
}

int FaultyFileSystem::CreateExclusive(const std::string& path, std::uint32_t permissions, Handle& handle) {
    if (int r = Enter(FileOp::CreateExclusive, path)) return r;
    const int r = real_.CreateExclusive(path, permissions, handle);
    if (r == 0) paths_[handle] = path;
    return r;
}

int FaultyFileSystem::OpenLockFile(const std::string& path, Handle& handle) {
    if (int r = Enter(FileOp::OpenLockFile, path)) return r;
    const int r = real_.OpenLockFile(path, handle);
    if (r == 0) paths_[handle] = path;
    return r;
}

int FaultyFileSystem::Status(Handle handle, FileStatus& status) {
    if (int r = Enter(FileOp::HandleStatus, PathOf(handle))) return r;
    return real_.Status(handle, status);
}

int FaultyFileSystem::Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) {
    if (int r = Enter(FileOp::Read, PathOf(handle))) return r;
    const int r = real_.Read(handle, buffer, size, got);
    // Counts only the bytes of successful reads.
    if (r == 0) bytesRead_ += got;
    return r;
}

int FaultyFileSystem::Write(Handle handle, const char* data, std::size_t size, std::size_t& written) {
    if (int r = Enter(FileOp::Write, PathOf(handle))) return r;
    return real_.Write(handle, data, size, written);
}

int FaultyFileSystem::SetPermissions(Handle handle, std::uint32_t permissions) {
    if (int r = Enter(FileOp::SetPermissions, PathOf(handle))) return r;
    return real_.SetPermissions(handle, permissions);
}

int FaultyFileSystem::Flush(Handle handle) {
    if (int r = Enter(FileOp::Flush, PathOf(handle))) return r;
    return real_.Flush(handle);
}

int FaultyFileSystem::TryLock(Handle handle) {
    if (int r = Enter(FileOp::TryLock, PathOf(handle))) return r;
    return real_.TryLock(handle);
}

// The path is looked up before its mapping is erased, so the log still names the file.
int FaultyFileSystem::Close(Handle handle) {
    const std::string path = PathOf(handle);
    paths_.erase(handle);
    // The handle is closed even when the close is made to fail, as a failing close does.
    const int planted = Enter(FileOp::Close, path);
    const int r = real_.Close(handle);
    // The planted error wins over the real result, though the real close has already happened.
    return planted ? planted : r;
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
    if (int r = Enter(FileOp::Rename, from + " -> " + to)) return r;
    return real_.Rename(from, to);
}

int FaultyFileSystem::Remove(const std::string& path) {
    if (int r = Enter(FileOp::Remove, path)) return r;
    return real_.Remove(path);
}

int FaultyFileSystem::FlushDirectory(const std::string& path) {
    if (int r = Enter(FileOp::FlushDirectory, path)) return r;
    return real_.FlushDirectory(path);
}

// Logs and counts the pause and runs any Before action, but never sleeps; a planted failure has no
// effect here.
void FaultyFileSystem::Pause(std::chrono::milliseconds duration) {
    Enter(FileOp::Pause, std::to_string(duration.count()) + " ms");
}

}  // namespace zelquor::store::testing
