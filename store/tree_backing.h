#pragma once

#include <functional>
#include <string>

#include "store/reg_tree.h"
#include "store/registry_api.h"

namespace zelquor::store {

// Where a TreeRegistry keeps its keys: in memory, or in a file shared with other processes.
class TreeBacking {
public:
    virtual ~TreeBacking() = default;

    // The current content; the pointer stays valid until the next call on this backing.
    virtual RegResult Read(const RegTree*& tree) = 0;

    // Applies one change to the current content with exclusive access and keeps the result when
    // the change answers success and sets changed. A change that fails must leave the tree as
    // it found it.
    using Change = std::function<RegResult(RegTree& tree, bool& changed)>;
    virtual RegResult Update(const Change& change) = 0;

    // Where the keys are kept, for messages: "" when in memory.
    virtual std::string Location() const { return {}; }
};

class MemoryBacking : public TreeBacking {
public:
    RegResult Read(const RegTree*& tree) override {
        tree = &tree_;
        return kErrorSuccess;
    }
    RegResult Update(const Change& change) override {
        bool changed = false;
        return change(tree_, changed);
    }

private:
    RegTree tree_;
};

}  // namespace zelquor::store
