// Cost of a set and a get through clsRegistry on per-user stores of 10, 1,000 and 30,000 values
// (100 values to a key; 30,000 is about the most that fit the store's limit), so that growth with
// the store's size shows. A set includes the lock, the write of the whole file and its flush to
// disk; a first get includes parsing the file (the start-up read); a later get reads the file,
// finds its content unchanged and parses nothing. The store lives under $TMPDIR (default /tmp):
// its file system decides the flush's cost.
//
// BM_LargestRead and BM_LargestSet: the largest stores the store reads, files just under its
// limit in three shapes (keys 511 levels deep, each line branching at the top, so every line
// names 511 keys: the most memory per byte; dword values; one long text): the start-up read (a
// fresh store, parse included) with the heap the parsed store holds, and a set of the chat value.
// The first two shapes also as the registry editor's export (UTF-16LE, CRLF, version 5 header) just
// under the limit, read as a user's export put in the store's place is.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "store/chat_font_colour.h"
#include "store/cls_registry.h"
#include "store/file_backing.h"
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

const std::size_t kLimit = FileBacking::Limits{}.maxFileBytes;
const std::string kChatSection =
    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat]\n"
    "\"FontColor\"=dword:000000ff\n";

// Lines added while the file stays within room (by default just under the limit, with room for
// the set to grow it).
std::string FillToLimit(std::string text, const std::function<std::string(int)>& line, std::size_t room = kLimit - 64) {
    for (int i = 0;; ++i) {
        std::string next = line(i);
        if (text.size() + next.size() > room) return text;
        text += next;
    }
}

// The same ASCII text as the registry editor exports it: UTF-16LE with its mark, CRLF line ends.
std::string AsExport(const std::string& regedit4) {
    std::string text = "Windows Registry Editor Version 5.00" + regedit4.substr(regedit4.find('\n'));
    std::string bytes = "\xFF\xFE";
    for (char c : text) {
        if (c == '\n') bytes += std::string("\r\0", 2);
        bytes += std::string{c, '\0'};
    }
    return bytes;
}

std::string LargestStore(int shape) {
    // An export spends two bytes a character and two more a line end: its text fills a little
    // under half the limit.
    const std::size_t room = shape >= 3 ? kLimit * 46 / 100 : kLimit - 64;
    switch (shape) {
    case 0:
    case 3: {
        std::string chain;
        for (int level = 1; level < 511; ++level) chain += "\\a";
        std::string text = FillToLimit(
            kChatSection, [&](int i) { return "\n[HKEY_CURRENT_USER\\b" + std::to_string(i) + chain + "]\n"; }, room);
        return shape == 3 ? AsExport(text) : text;
    }
    case 1:
    case 4: {
        std::string text = FillToLimit(
            kChatSection,
            [](int i) {
                return (i % 100 == 0 ? "\n[HKEY_CURRENT_USER\\Software\\Bench\\Key" + std::to_string(i / 100) + "]\n"
                                     : std::string()) +
                       "\"Value" + std::to_string(i) + "\"=dword:000000ff\n";
            },
            room);
        return shape == 4 ? AsExport(text) : text;
    }
    default: {
        std::string text = kChatSection + "\"Long\"=\"";
        text += std::string(kLimit - 64 - text.size(), 'x');
        return text + "\"\n";
    }
    }
}

const char* const kShapeNames[] = {"deep_keys", "dword_values", "one_text", "export_deep_keys", "export_dword_values"};

void BM_LargestRead(benchmark::State& state) {
    BenchStore store(LargestStore(static_cast<int>(state.range(0))));
    state.SetLabel(kShapeNames[state.range(0)]);
    double heap = 0;
    for (auto _ : state) {
        const std::size_t start = mallinfo2().uordblks;
        clsRegistry registry = store.Open();
        if (registry.GetRegistryValue(kChatRoot, kKey, kName) != Variant::Long(255))
            state.SkipWithError("the read failed");
        heap = static_cast<double>(mallinfo2().uordblks - start);
    }
    state.counters["file_bytes"] = static_cast<double>(store.FileSize());
    state.counters["heap_bytes_parsed"] = heap;
}

void BM_LargestSet(benchmark::State& state) {
    BenchStore store(LargestStore(static_cast<int>(state.range(0))));
    state.SetLabel(kShapeNames[state.range(0)]);
    clsRegistry registry = store.Open();
    std::int32_t colour = 0, valueType = 3;
    for (auto _ : state) {
        if (!registry.SetRegistryValue(kChatRoot, kKey, kName, Variant::Long(++colour & 0xFFFFFF), valueType))
            state.SkipWithError("the set failed");
    }
    state.counters["file_bytes"] = static_cast<double>(store.FileSize());
}

}  // namespace

BENCHMARK(BM_LargestRead)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargestSet)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Set)->Arg(10)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Get)->Arg(10)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstGet)->Arg(10)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
