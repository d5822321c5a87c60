#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "store/registry_api.h"

namespace zelquor::store::testing {

// The store that the clsRegistry and chat-colour tables run against: our .reg file store in a
// directory of the test's own on Linux, the registry itself on Windows (under Wine, in the test
// run's scratch prefix). It starts without the keys the tests write and removes them again when
// it goes.
class StoreUnderTest {
public:
    virtual ~StoreUnderTest() = default;

    // A view of the store; every view of one StoreUnderTest sees the same keys.
    virtual std::unique_ptr<RegistryApi> Open() = 0;

    // Removes every key the tests may have written.
    virtual void Clear() = 0;

    // The store's file, for the tests of its text; null when the store is not a file.
    virtual const std::filesystem::path* File() const = 0;
};

// Environment references expand from variables: the file store looks them up there, and for the
// registry they are set in the process environment for as long as the store lives.
std::unique_ptr<StoreUnderTest> MakeStoreUnderTest(const std::map<std::string, std::string>& variables = {});

}  // namespace zelquor::store::testing
