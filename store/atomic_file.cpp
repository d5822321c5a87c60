#include "store/atomic_file.h"

#include <cerrno>
#include <random>
#include <vector>

namespace zelquor::store {

namespace {

constexpr std::string_view kReplacementInfix = ".new-";
constexpr std::size_t kReplacementDigits = 12;
constexpr int kMaxLinksFollowed = 40;
constexpr std::chrono::milliseconds kLockRetryPause{5};
constexpr int kMaxLockFileSwaps = 100;

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A link the store follows: the effective user's own, or the system's. A link someone else
// planted never leads a write (say, by root with the user's home) to a file of theirs.
bool IsTrustedLink(const FileStatus& link) { return link.ownedByMe || link.ownedBySystem; }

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

ExclusiveFileLock::~ExclusiveFileLock() { Release(); }

void ExclusiveFileLock::Release() {
    if (handle_ >= 0) files_.Close(handle_);  // closing releases the lock
    handle_ = -1;
}

int ExclusiveFileLock::Acquire(const std::string& lockFile, std::chrono::milliseconds maxWait) {
    std::chrono::milliseconds waited{0};
    for (int attempt = 0; attempt < kMaxLockFileSwaps; ++attempt) {
        Release();
        if (int r = files_.OpenLockFile(lockFile, handle_); r != 0) {
            handle_ = -1;
            return r == ELOOP ? EACCES : r;  // a link planted as the lock file
        }
        FileStatus locked;
        if (int r = files_.Status(handle_, locked); r != 0) return r;
        if (locked.kind != FileKind::Regular) return ENODEV;
        int r;
        while ((r = files_.TryLock(handle_)) == EWOULDBLOCK) {
            if (waited >= maxWait) return EWOULDBLOCK;
            files_.Pause(kLockRetryPause);
            waited += kLockRetryPause;
        }
        if (r != 0) return r;
        // A lock file that was removed (or replaced) while we waited is not the one the next
        // writer locks: holding it would let that writer in beside us. Lock what the path names now.
        FileStatus named;
        const int n = files_.Status(lockFile, false, named);
        if (n == 0 && named.device == locked.device && named.inode == locked.inode) return 0;
        if (n != 0 && n != ENOENT) return n;
    }
    Release();
    return EWOULDBLOCK;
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
        if (!IsTrustedLink(status)) return EACCES;
        std::string target;
        if (int rl = files.ReadLink(current, target); rl != 0) return rl;
        if (target.empty()) return ENOENT;
        current = target.front() == '/' ? target : ParentOf(current) + '/' + target;
    }
    return ELOOP;
}

int CheckFolderPath(FileSystem& files, const std::string& directory) {
    if (directory.empty() || directory.front() != '/') return ENOENT;
    // The names still to walk, the next one last; a link's target takes the link's place.
    std::vector<std::string> pending;
    auto push = [&pending](std::string_view path) {
        std::size_t end = path.size();
        while (end > 0) {
            const std::size_t slash = path.rfind('/', end - 1);
            const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
            if (end > start) pending.emplace_back(path.substr(start, end - start));
            if (slash == std::string_view::npos) break;
            end = slash;
        }
    };
    push(directory);
    std::string current;  // "" is the root
    int links = 0;
    while (!pending.empty()) {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        if (name == ".") continue;
        if (name == "..") {
            const std::size_t slash = current.rfind('/');
            current.resize(slash == std::string::npos ? 0 : slash);
            continue;
        }
        const std::string next = current + '/' + name;
        FileStatus status;
        if (int r = files.Status(next, false, status); r != 0) return r;
        if (status.kind == FileKind::Directory) {
            current = next;
            continue;
        }
        if (status.kind != FileKind::SymbolicLink) return ENOTDIR;
        if (!IsTrustedLink(status)) return EACCES;
        if (++links > kMaxLinksFollowed) return ELOOP;
        std::string target;
        if (int r = files.ReadLink(next, target); r != 0) return r;
        if (target.empty()) return ENOENT;
        if (target.front() == '/') current.clear();
        push(target);
    }
    return 0;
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
    // From the rename on, every reader sees the new content: the save has happened. A folder that
    // cannot be flushed only leaves the rename's durability to the file system's own schedule,
    // and saying "not saved" then would be untrue.
    files.FlushDirectory(ParentOf(target));
    return 0;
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
        // Only names of the store's own making: a person's registry.reg.new, say, is theirs.
        if (IsReplacementFileName(name, targetName)) {
            files.Remove(directory + '/' + name);
        }
    }
}

}  // namespace zelquor::store
