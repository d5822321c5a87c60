// Cost of a set and a get through clsRegistry on per-user stores of 10, 1,000 and 100,000
// values (100 values to a key), so that growth with the store's size shows. A set includes the
// lock, the write of the whole file and its flush to disk; a first get includes parsing the file
// (the start-up read); a later get finds the file unchanged and parses nothing. The store lives
// under $TMPDIR (default /tmp): its file system decides the flush's cost.

#include <benchmark/benchmark.h>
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
    explicit BenchStore(int values) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelquor-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        file_ = dir_ / "registry.reg";

        RegTree tree;
        for (int i = 0; i < values; ++i) {
            RegKey& key = tree.Create({"Software", "Bench", "Key" + std::to_string(i / 100)});
            const auto v = static_cast<std::uint8_t>(i);
            key.SetValue("Value" + std::to_string(i), kRegDword, {v, 0, 0, 0});
        }
        tree.Create({"Software", "Microsoft", "Internet Gaming Zone", "Chat"}).SetValue("FontColor", kRegDword, {0xFF, 0, 0, 0});
        std::ofstream(file_, std::ios::binary) << WriteRegFile(tree);
    }
    ~BenchStore() { std::filesystem::remove_all(dir_); }

    clsRegistry Open() const { return clsRegistry(std::shared_ptr<RegistryApi>(OpenFileRegistry(file_))); }
    std::uintmax_t FileSize() const { return std::filesystem::file_size(file_); }

private:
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

}  // namespace

BENCHMARK(BM_Set)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Get)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstGet)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
