#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "store/reg_file_format.h"
#include "store/reg_tree.h"
#include "store/registry_api.h"
#include "store_test_support.h"

namespace zelquor::store {
namespace {

using testing::ReadFile;
using testing::TempDir;

pid_t StartWriter(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = ZELQUOR_STORE_TEST_WRITER;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

int WaitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// The file parsed, failing the test when it cannot be.
RegTree Snapshot(const std::filesystem::path& file) {
    RegTree tree;
    std::string error;
    EXPECT_TRUE(ParseRegFile(ReadFile(file), tree, &error)) << error;
    return tree;
}

std::optional<std::uint32_t> Dword(const RegTree& tree, const std::vector<std::string>& key, const std::string& name) {
    const RegKey* k = tree.Find(key);
    const RegValue* v = k ? k->FindValue(name) : nullptr;
    if (!v || v->data.size() != 4) return std::nullopt;
    return v->data[0] | v->data[1] << 8 | v->data[2] << 16 | static_cast<std::uint32_t>(v->data[3]) << 24;
}

TEST(StoreProcessesTest, ConcurrentWritersLoseNoWriteAndReadersSeeWholeFiles) {
    TempDir dir;
    const auto file = dir.Path() / "registry.reg";
    constexpr int kWriters = 4, kValuesEach = 25;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        // Two writers share a key, two have their own: both kinds of conflict.
        writers.push_back(StartWriter({file, "Software\\Key" + std::to_string(w / 2), "w" + std::to_string(w) + "_",
                                       std::to_string(kValuesEach)}));
    }
    int snapshots = 0;
    for (int running = kWriters; running > 0;) {
        if (std::filesystem::exists(file)) {
            Snapshot(file);
            ++snapshots;
        }
        running = 0;
        for (pid_t pid : writers) running += ::kill(pid, 0) == 0 && ::waitpid(pid, nullptr, WNOHANG) == 0;
    }
    for (pid_t pid : writers) WaitFor(pid);

    const RegTree tree = Snapshot(file);
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValuesEach; ++i) {
            const std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
            EXPECT_EQ(Dword(tree, {"Software", "Key" + std::to_string(w / 2)}, name), static_cast<std::uint32_t>(i)) << name;
        }
    }
    RecordProperty("snapshots", snapshots);
}

TEST(StoreProcessesTest, AKilledWriterLeavesTheOldValueOrTheNewOne) {
    TempDir dir;
    const auto file = dir.Path() / "registry.reg";
    // Ballast makes each write long enough for kills to land inside it.
    RegTree seed;
    RegKey& key = seed.Create({"Chat"});
    std::vector<std::uint8_t> ballast(400 * 1024);
    for (std::size_t i = 0; i < ballast.size(); ++i) ballast[i] = static_cast<std::uint8_t>(i * 31);
    key.SetValue("Ballast", kRegBinary, ballast);
    key.SetValue("FontColor", kRegDword, {0, 0, 0, 0});
    testing::WriteFile(file, WriteRegFile(seed));

    auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(WaitFor(StartWriter({file, "Chat", "FontColor", "=1"})), 0);
    const auto oneRun = std::chrono::steady_clock::now() - begin;

    std::mt19937 random(20240611);
    std::uniform_int_distribution<long long> delay(0, std::chrono::duration_cast<std::chrono::microseconds>(oneRun).count());
    std::uint32_t current = 1;
    int keptOld = 0, tookNew = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t writer = StartWriter({file, "Chat", "FontColor", "=" + std::to_string(current + 1)});
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(writer, SIGKILL);
        WaitFor(writer);

        const RegTree tree = Snapshot(file);
        const auto value = Dword(tree, {"Chat"}, "FontColor");
        ASSERT_TRUE(value == current || value == current + 1) << "round " << round;
        const RegValue* kept = tree.Find({"Chat"})->FindValue("Ballast");
        ASSERT_TRUE(kept && kept->data == ballast);
        (*value == current ? keptOld : tookNew) += 1;
        current = *value;
    }
    RecordProperty("kept_old", keptOld);
    RecordProperty("took_new", tookNew);
}

}  // namespace
}  // namespace zelquor::store
