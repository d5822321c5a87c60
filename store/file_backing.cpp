#include "store/file_backing.h"

#include <cerrno>

#include "store/atomic_file.h"
#include "store/reg_file_format.h"

namespace zelquor::store {

namespace {

constexpr std::uint32_t kNewFilePermissions = 0600;
constexpr std::uint32_t kNewDirectoryPermissions = 0700;
constexpr std::uint32_t kAnyWritePermission = 0222;

}  // namespace

RegResult ResultForFileError(int error) {
    switch (error) {
    case 0: return kErrorSuccess;
    case EACCES:
    case EPERM:
    case EROFS: return kErrorAccessDenied;
    case ENOSPC:
    case EDQUOT: return kErrorDiskFull;
    case EFBIG: return kErrorFileTooLarge;
    case ENODEV: return kErrorBadFileType;
    case EWOULDBLOCK: return kErrorLockViolation;
    case ENOENT: return kErrorStoreFolderMissing;
    case ENOTDIR: return kErrorStoreNotAFolder;
    case ELOOP: return kErrorStoreLinkLoop;
    default: return kErrorRegistryIoFailed;
    }
}

FileBacking::FileBacking(std::filesystem::path file, FileSystem& files, Limits limits)
    : file_(std::move(file)), files_(files), limits_(limits) {}

void FileBacking::Forget() {
    tree_.reset();
    content_.clear();
}

RegResult FileBacking::Refresh(const std::string& resolved) {
    std::string content;
    FileStatus status;
    const int r = ReadWholeFile(files_, resolved, limits_.maxFileBytes, content, status);
    if (r == ENOENT) {
        if (!tree_ || fileExists_) tree_ = std::make_unique<RegTree>();
        fileExists_ = false;
        content_.clear();
        permissions_ = kNewFilePermissions;
        return kErrorSuccess;
    }
    if (r != 0) return ResultForFileError(r);
    permissions_ = status.permissions;
    linkCount_ = status.linkCount;
    // Compared by content, not by size and time: a file system with coarse timestamps can
    // show a changed file with the old ones.
    if (tree_ && fileExists_ && content == content_) return kErrorSuccess;

    Forget();
    auto tree = std::make_unique<RegTree>();
    if (!ParseRegFile(content, *tree)) return IsOtherRegFileForm(content) ? kErrorStoreOtherForm : kErrorBadDatabase;
    tree_ = std::move(tree);
    fileExists_ = true;
    content_ = std::move(content);
    return kErrorSuccess;
}

RegResult FileBacking::Read(const RegTree*& tree) {
    if (!file_.is_absolute()) return kErrorPathNotFound;
    // A missing folder holds no store: that reads as empty.
    if (int r = CheckFolderPath(files_, file_.parent_path().string()); r != 0 && r != ENOENT) {
        return ResultForFileError(r);
    }
    std::string resolved;
    if (int r = ResolveFile(files_, file_.string(), resolved); r != 0) return ResultForFileError(r);
    if (RegResult r = Refresh(resolved); r != kErrorSuccess) return r;
    tree = tree_.get();
    return kErrorSuccess;
}

RegResult FileBacking::Update(const Change& change) {
    if (!file_.is_absolute()) return kErrorPathNotFound;
    const std::string folder = file_.parent_path().string();
    // Checked before a missing folder is made (never through a link of someone else's) and after.
    if (int r = CheckFolderPath(files_, folder); r != 0 && r != ENOENT) return ResultForFileError(r);
    if (int r = CreateDirectories(files_, folder, kNewDirectoryPermissions); r != 0) return ResultForFileError(r);
    if (int r = CheckFolderPath(files_, folder); r != 0) return ResultForFileError(r);
    std::string resolved;
    if (int r = ResolveFile(files_, file_.string(), resolved); r != 0) return ResultForFileError(r);
    ExclusiveFileLock lock(files_);
    if (int r = lock.Acquire(resolved + ".lock", limits_.maxLockWait); r != 0) return ResultForFileError(r);
    RemoveLeftoverFiles(files_, resolved);

    // Under the lock, always from what is on disk now.
    if (RegResult r = Refresh(resolved); r != kErrorSuccess) return r;
    if (fileExists_) {
        if ((permissions_ & kAnyWritePermission) == 0) return kErrorAccessDenied;  // made read-only
        if (int r = files_.CheckWritable(resolved); r != 0) return ResultForFileError(r);
        // The new file takes the store's name only: another name of the old one would go on
        // showing the old values without anyone knowing.
        if (linkCount_ > 1) return kErrorStoreHardLinked;
    }

    bool changed = false;
    RegResult result = change(*tree_, changed);
    if (result != kErrorSuccess || !changed) return result;

    // From here the tree in memory is ahead of the file until the replace succeeds.
    std::string text = WriteRegFile(*tree_);
    if (text.size() > limits_.maxFileBytes) {
        // Written, it would lock every later read out: the change is dropped, the file stays.
        Forget();
        return kErrorStoreWouldBeTooLarge;
    }
    if (int r = ReplaceFile(files_, resolved, text, permissions_); r != 0) {
        Forget();
        return ResultForFileError(r);
    }
    fileExists_ = true;
    content_ = std::move(text);
    return kErrorSuccess;
}

}  // namespace zelquor::store
