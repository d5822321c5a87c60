// Cost of a set and a get through clsRegistry on per-user stores of 10, 1,000 and 100,000
// values (100 values to a key), so that growth with the store's size shows. A set includes the
// lock, the write of the whole file and its flush to disk; a first get includes parsing the file
// (the start-up read); a later get reads the file, finds its content unchanged and parses
// nothing. The store lives under $TMPDIR (default /tmp): its file system decides the flush's cost.
//
// BM_DeepStore: a valid 5 MB file of keys 511 levels deep (each line branching at the top, so
// every line names 511 keys): one start-up read and one set, with the heap the parsed store
// holds and the file's size after the set.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "store/chat_font_colour.h"
#include "store/cls_registry.h"
#include "store/reg_file_format.h"
#include "store/user_registry.h"

using namespace zelquor::store;

namespace {

class BenchStore {
public:
    explicit BenchStore(const std::string& text) {
        MakeDirectory();
        std::ofstream(file_, std::ios::binary) << text;
    }

    explicit BenchStore(int values) {
        MakeDirectory();

        RegTree tree;
        for (int i = 0; i < values; ++i) {
            RegKey& key = tree.Create({"Software", "Bench", "Key" + std::to_string(i / 100)});
            const auto v = static_cast<std::uint8_t>(i);
            key.SetValue("Value" + std::to_string(i), kRegDword, {v, 0, 0, 0});
        }
        tree.Create({"Software", "Microsoft", "Internet Gaming Zone", "Chat"})
            .SetValue("FontColor", kRegDword, {0xFF, 0, 0, 0});
        std::ofstream(file_, std::ios::binary) << WriteRegFile(tree);
    }
    ~BenchStore() { std::filesystem::remove_all(dir_); }

    clsRegistry Open() const { return clsRegistry(std::shared_ptr<RegistryApi>(OpenFileRegistry(file_))); }
    std::uintmax_t FileSize() const { return std::filesystem::file_size(file_); }

private:
    void MakeDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelquor-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        file_ = dir_ / "registry.reg";
    }

    std::filesystem::path dir_;
    std::filesystem::path file_;
};

const std::string kKey(kChatKeyPath);
const std::string kName(kFontColorValueName);

void BM_Set(benchmark::State& state) {
    BenchStore store(static_cast<int>(state.range(0)));
    clsRegistry registry = store.Open();
    std::int32_t colour = 0, valueType = 3;
    for (auto _ : state) {
        if (!registry.SetRegistryValue(kChatRoot, kKey, kName, Variant::Long(++colour & 0xFFFFFF), valueType)) {
            state.SkipWithError("the set failed");
        }
    }
    state.counters["file_bytes"] = static_cast<double>(store.FileSize());
}

void BM_Get(benchmark::State& state) {
    BenchStore store(static_cast<int>(state.range(0)));
    clsRegistry registry = store.Open();
    for (auto _ : state) benchmark::DoNotOptimize(registry.GetRegistryValue(kChatRoot, kKey, kName));
}

void BM_FirstGet(benchmark::State& state) {
    BenchStore store(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        clsRegistry registry = store.Open();
        benchmark::DoNotOptimize(registry.GetRegistryValue(kChatRoot, kKey, kName));
    }
}

std::string DeepKeysFile(std::size_t bytes) {
    std::string chain;
    for (int level = 1; level < 511; ++level) chain += "\\a";
    std::string text = "REGEDIT4\n\n";
    for (int line = 0; text.size() < bytes; ++line)
        text += "[HKEY_CURRENT_USER\\b" + std::to_string(line) + chain + "]\n\n";
    return text;
}

void BM_DeepStore(benchmark::State& state) {
    BenchStore store(DeepKeysFile(5 * 1000 * 1000));
    const double before = static_cast<double>(store.FileSize());
    double heap = 0;
    for (auto _ : state) {
        const std::size_t start = mallinfo2().uordblks;
        clsRegistry registry = store.Open();
        benchmark::DoNotOptimize(registry.GetRegistryValue(kChatRoot, kKey, kName));
        heap = static_cast<double>(mallinfo2().uordblks - start);
        std::int32_t valueType = 3;
        if (!registry.SetRegistryValue(kChatRoot, kKey, kName, Variant::Long(255), valueType))
            state.SkipWithError("the set failed");
    }
    state.counters["file_bytes_before"] = before;
    state.counters["file_bytes_after"] = static_cast<double>(store.FileSize());
    state.counters["heap_bytes_parsed"] = heap;
}

}  // namespace

BENCHMARK(BM_DeepStore)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Set)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Get)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstGet)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
