#include "store/atomic_file.h"

#include <cerrno>
#include <random>

namespace zelquor::store {

namespace {

constexpr std::string_view kReplacementInfix = ".new-";
constexpr std::size_t kReplacementDigits = 12;
constexpr int kMaxLinksFollowed = 40;
constexpr std::chrono::milliseconds kLockRetryPause{10};

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FreshReplacementName(const std::string& target) {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::uint64_t bits = random();
    std::string name = target;
    name += kReplacementInfix;
    for (std::size_t i = 0; i < kReplacementDigits; ++i, bits >>= 4) name.push_back(kDigits[bits & 0xF]);
    return name;
}

int WriteAll(FileSystem& files, FileSystem::Handle handle, std::string_view content) {
    while (!content.empty()) {
        std::size_t written = 0;
        if (int r = files.Write(handle, content.data(), content.size(), written); r != 0) return r;
        if (written == 0) return EIO;
        content.remove_prefix(written);
    }
    return 0;
}

}  // namespace

ExclusiveFileLock::~ExclusiveFileLock() {
    if (handle_ >= 0) files_.Close(handle_);  // closing releases the lock
}

int ExclusiveFileLock::Acquire(const std::string& lockFile, std::chrono::milliseconds maxWait) {
    if (int r = files_.OpenLockFile(lockFile, handle_); r != 0) {
        handle_ = -1;
        return r;
    }
    FileStatus status;
    if (int r = files_.Status(handle_, status); r != 0) return r;
    if (status.kind != FileKind::Regular) return ENODEV;
    std::chrono::milliseconds waited{0};
    for (;;) {
        const int r = files_.TryLock(handle_);
        if (r != EWOULDBLOCK) return r;
        if (waited >= maxWait) return EWOULDBLOCK;
        files_.Pause(kLockRetryPause);
        waited += kLockRetryPause;
    }
}

int ResolveFile(FileSystem& files, const std::string& path, std::string& resolved) {
    std::string current = path;
    for (int links = 0; links <= kMaxLinksFollowed; ++links) {
        FileStatus status;
        const int r = files.Status(current, false, status);
        if (r == ENOENT) {
            resolved = current;
            return 0;
        }
        if (r != 0) return r;
        if (status.kind == FileKind::Regular) {
            resolved = current;
            return 0;
        }
        if (status.kind != FileKind::SymbolicLink) return ENODEV;
        if (!status.ownedByMe) return EACCES;
        std::string target;
        if (int rl = files.ReadLink(current, target); rl != 0) return rl;
        if (target.empty()) return ENOENT;
        current = target.front() == '/' ? target : ParentOf(current) + '/' + target;
    }
    return ELOOP;
}

int CreateDirectories(FileSystem& files, const std::string& directory, std::uint32_t permissions) {
    if (directory.empty() || directory == "/" || directory == ".") return 0;
    FileStatus status;
    const int r = files.Status(directory, true, status);
    if (r == 0) return status.kind == FileKind::Directory ? 0 : ENOTDIR;
    if (r != ENOENT) return r;
    if (int rp = CreateDirectories(files, ParentOf(directory), permissions); rp != 0) return rp;
    const int made = files.MakeDirectory(directory, permissions);
    return made == EEXIST ? 0 : made;
}

int ReadWholeFile(FileSystem& files, const std::string& file, std::size_t maxBytes, std::string& content,
                  FileStatus& status) {
    FileSystem::Handle handle = -1;
    if (int r = files.OpenForReading(file, handle); r != 0) return r;
    struct Closer {
        FileSystem& files;
        FileSystem::Handle handle;
        ~Closer() { files.Close(handle); }
    } closer{files, handle};

    if (int r = files.Status(handle, status); r != 0) return r;
    if (status.kind != FileKind::Regular) return ENODEV;
    if (status.size > maxBytes) return EFBIG;
    content.clear();
    content.reserve(static_cast<std::size_t>(status.size));
    char buffer[65536];
    for (;;) {
        std::size_t got = 0;
        if (int r = files.Read(handle, buffer, sizeof buffer, got); r != 0) return r;
        if (got == 0) return 0;
        if (content.size() + got > maxBytes) return EFBIG;  // it grew while being read
        content.append(buffer, got);
    }
}

int ReplaceFile(FileSystem& files, const std::string& target, std::string_view content, std::uint32_t permissions) {
    std::string temp;
    FileSystem::Handle handle = -1;
    int r = EEXIST;
    for (int attempt = 0; attempt < 100 && r == EEXIST; ++attempt) {
        temp = FreshReplacementName(target);
        r = files.CreateExclusive(temp, permissions, handle);
    }
    if (r != 0) return r;

    bool open = true;
    auto fail = [&](int error) {
        if (open) files.Close(handle);
        files.Remove(temp);
        return error;
    };
    if (int e = files.SetPermissions(handle, permissions); e != 0) return fail(e);
    if (int e = WriteAll(files, handle, content); e != 0) return fail(e);
    if (int e = files.Flush(handle); e != 0) return fail(e);
    open = false;
    if (int e = files.Close(handle); e != 0) return fail(e);
    if (int e = files.Rename(temp, target); e != 0) return fail(e);
    return files.FlushDirectory(ParentOf(target));
}

bool IsReplacementFileName(std::string_view name, std::string_view targetName) {
    if (name.size() != targetName.size() + kReplacementInfix.size() + kReplacementDigits) return false;
    if (!name.starts_with(targetName) || !name.substr(targetName.size()).starts_with(kReplacementInfix)) return false;
    for (char c : name.substr(name.size() - kReplacementDigits)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

void RemoveLeftoverFiles(FileSystem& files, const std::string& target) {
    std::vector<std::string> names;
    const std::string directory = ParentOf(target);
    if (files.ListDirectory(directory, names) != 0) return;
    const std::string targetName = NameOf(target);
    for (const std::string& name : names) {
        // The fixed name that earlier versions used goes too.
        if (IsReplacementFileName(name, targetName) || name == targetName + ".new") {
            files.Remove(directory + '/' + name);
        }
    }
}

}  // namespace zelquor::store
