#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>

#include "store/atomic_file.h"
#include "store/tree_backing.h"

namespace zelquor::store {

// Keys kept in one .reg file that other processes (and people) may change at any time.
//
// A read parses the file only when it changed since the last read. A change locks the lock file
// beside the store, re-reads, applies the one change and replaces the file (new file in the
// same directory, flushed, renamed over the old one). A file that cannot be parsed is never
// overwritten: the change answers kErrorBadDatabase and the file stays as it was.
class FileBacking : public TreeBacking {
public:
    explicit FileBacking(std::filesystem::path file);

    RegResult Read(const RegTree*& tree) override;
    RegResult Update(const Change& change) override;

    const std::filesystem::path& File() const { return file_; }

private:
    RegResult Refresh();
    void Forget();

    std::filesystem::path file_;
    std::filesystem::path lockFile_;
    std::filesystem::path tempFile_;

    std::unique_ptr<RegTree> tree_;  // null until a read succeeds
    bool fileExists_ = false;
    FileIdentity identity_;
    mode_t mode_ = 0600;
};

}  // namespace zelquor::store
