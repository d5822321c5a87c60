#include "store/file_backing.h"

#include <cerrno>
#include <string>

#include "store/reg_file_format.h"

namespace zelquor::store {

namespace {

constexpr mode_t kNewFileMode = 0600;
constexpr mode_t kNewDirectoryMode = 0700;

RegResult ResultForErrno(int error) {
    return error == EACCES || error == EPERM || error == EROFS ? kErrorAccessDenied
                                                               : kErrorRegistryIoFailed;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

}  // namespace

FileBacking::FileBacking(std::filesystem::path file)
    : file_(std::move(file)), lockFile_(WithSuffix(file_, ".lock")), tempFile_(WithSuffix(file_, ".new")) {}

void FileBacking::Forget() { tree_.reset(); }

RegResult FileBacking::Refresh() {
    FileIdentity now;
    int statError = StatFile(file_, now);
    if (statError == ENOENT) {
        if (!tree_ || fileExists_) tree_ = std::make_unique<RegTree>();
        fileExists_ = false;
        mode_ = kNewFileMode;
        return kErrorSuccess;
    }
    if (statError != 0) return ResultForErrno(statError);
    if (tree_ && fileExists_ && now == identity_) return kErrorSuccess;

    Forget();
    std::string content;
    FileIdentity identity;
    mode_t mode = kNewFileMode;
    if (int r = ReadWholeFile(file_, content, identity, mode); r != 0) {
        if (r == ENOENT) return Refresh();  // replaced between stat and open: look again
        return ResultForErrno(r);
    }
    auto tree = std::make_unique<RegTree>();
    if (!ParseRegFile(content, *tree)) return kErrorBadDatabase;
    tree_ = std::move(tree);
    fileExists_ = true;
    identity_ = identity;
    mode_ = mode & 0777;
    return kErrorSuccess;
}

RegResult FileBacking::Read(const RegTree*& tree) {
    RegResult r = Refresh();
    if (r != kErrorSuccess) return r;
    tree = tree_.get();
    return kErrorSuccess;
}

RegResult FileBacking::Update(const Change& change) {
    if (int r = CreateDirectories(file_.parent_path(), kNewDirectoryMode); r != 0) return ResultForErrno(r);
    ExclusiveFileLock lock;
    if (int r = lock.Acquire(lockFile_); r != 0) return ResultForErrno(r);
    if (RegResult r = Refresh(); r != kErrorSuccess) return r;

    bool changed = false;
    RegResult result = change(*tree_, changed);
    if (result != kErrorSuccess || !changed) return result;

    // From here the tree in memory is ahead of the file until the replace succeeds.
    FileIdentity identity;
    if (int r = ReplaceFile(file_, tempFile_, WriteRegFile(*tree_), mode_, identity); r != 0) {
        Forget();
        return ResultForErrno(r);
    }
    fileExists_ = true;
    identity_ = identity;
    return kErrorSuccess;
}

}  // namespace zelquor::store
