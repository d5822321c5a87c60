// A separate process that writes to a store file, for the tests of concurrent writers and of
// writers killed in the middle of a write.
//
//   store_test_writer FILE KEY PREFIX COUNT   sets PREFIX0..PREFIX<COUNT-1> to 0..COUNT-1
//   store_test_writer FILE KEY NAME =VALUE    sets NAME to VALUE once
// A last argument --program-wait waits for the lock as long as the program does, not a minute.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "store/file_backing.h"
#include "store/tree_registry.h"

using namespace zelquor::store;

namespace {

bool SetDword(RegistryApi& store, RegHandle key, const std::string& name, std::uint32_t v) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    return store.SetValue(key, name, kRegDword, bytes, 4) == kErrorSuccess;
}

}  // namespace

int main(int argc, char** argv) {
    const bool programWait = argc == 6 && std::string(argv[5]) == "--program-wait";
    if (argc != 5 && !programWait) {
        std::fprintf(stderr, "usage: %s FILE KEY PREFIX COUNT | FILE KEY NAME =VALUE [--program-wait]\n", argv[0]);
        return 2;
    }
    // Writers that take turns for seconds on a busy machine are not hung: unless told otherwise,
    // they wait longer for the lock than the program would.
    FileBacking::Limits limits;
    if (!programWait) limits.maxLockWait = std::chrono::seconds(60);
    auto store = std::make_unique<TreeRegistry>(std::make_unique<FileBacking>(argv[1], SystemFileSystem(), limits));
    RegHandle key = 0;
    if (store->CreateKey(kHkeyCurrentUser, argv[2], kKeyAllAccessNoStandardRights, key, nullptr) != kErrorSuccess)
        return 1;
    const std::string last = argv[4];
    if (last[0] == '=')
        return SetDword(*store, key, argv[3], static_cast<std::uint32_t>(std::stoul(last.substr(1)))) ? 0 : 1;
    const int count = std::stoi(last);
    for (int i = 0; i < count; ++i) {
        if (!SetDword(*store, key, argv[3] + std::to_string(i), static_cast<std::uint32_t>(i))) return 3;
    }
    return store->CloseKey(key) == kErrorSuccess ? 0 : 1;
}
