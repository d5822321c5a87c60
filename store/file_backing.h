#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "store/file_system.h"
#include "store/tree_backing.h"

namespace zelquor::store {

// Keys kept in one .reg file that other processes (and people) may change at any time.
//
// A read parses the file only when its content differs from what was parsed last. A change
// locks the lock file beside the store, reads what is on disk now, applies the one change and
// replaces the file (new file created beside it, flushed, renamed over the old one). A file that
// cannot be parsed is never overwritten: the change answers kErrorBadDatabase and the file stays
// as it was. A store file that is a symbolic link of the user's own is written through to the
// link's target; one the user made read-only is left alone (kErrorAccessDenied), and so is one
// with hard links (kErrorStoreHardLinked): the rename would part them silently.
class FileBacking : public TreeBacking {
public:
    struct Limits {
        // The largest file read, and written: a change that would give a larger file is refused
        // before anything is written (kErrorStoreWouldBeTooLarge), as a file the store cannot read
        // back would lose every value in it. A chat colour store holds the chat client's one
        // DWORD and what few values a person adds by hand, some hundred bytes; 1 MiB is thousands
        // of times that, while the worst file of that size (tiny keys nested deep, about 80 times
        // its size in memory) still reads in well under a second.
        std::size_t maxFileBytes = 1024 * 1024;
        std::chrono::milliseconds maxLockWait{3000};
    };

    // A file path that is not absolute (no home to keep it in) serves nothing: every call
    // answers kErrorPathNotFound.
    FileBacking(std::filesystem::path file, FileSystem& files, Limits limits);
    explicit FileBacking(std::filesystem::path file, FileSystem& files = SystemFileSystem())
        : FileBacking(std::move(file), files, Limits{}) {}

    RegResult Read(const RegTree*& tree) override;
    RegResult Update(const Change& change) override;
    std::string Location() const override { return file_.string(); }

    const std::filesystem::path& File() const { return file_; }

private:
    RegResult Refresh(const std::string& resolved);
    void Forget();

    std::filesystem::path file_;
    FileSystem& files_;
    Limits limits_;

    std::unique_ptr<RegTree> tree_;  // null until a read succeeds
    bool fileExists_ = false;
    std::string content_;  // the text tree_ was parsed from or written as
    std::uint32_t permissions_ = 0600;
    std::uint64_t linkCount_ = 1;
};

// The result code for a failed file operation's errno value.
RegResult ResultForFileError(int error);

}  // namespace zelquor::store
