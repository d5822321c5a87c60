#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "store/atomic_file.h"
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
            EXPECT_EQ(Dword(tree, {"Software", "Key" + std::to_string(w / 2)}, name), static_cast<std::uint32_t>(i))
                << name;
        }
    }
    EXPECT_GT(snapshots, 0) << "no reader looked while the writers wrote";
    RecordProperty("snapshots", snapshots);
}

TEST(StoreProcessesTest, BusyWritersTakeTurnsWithinTheProgramsWaitForTheLock) {
    // 32 writers that each set values one after the other, waiting for the lock no longer than
    // the program does: a writer that locks again the moment it lets go must not keep the others
    // waiting until they give up, though no one holds the lock for long.
    TempDir dir;
    const auto file = dir.Path() / "registry.reg";
    constexpr int kWriters = 32, kValuesEach = 25;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.push_back(StartWriter(
            {file, "Software\\Busy", "w" + std::to_string(w) + "_", std::to_string(kValuesEach), "--program-wait"}));
    }
    int gaveUp = 0;
    for (pid_t pid : writers) {
        const int status = WaitFor(pid);
        gaveUp += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(gaveUp, 0) << "writers saw the lock held too long";
    const RegTree tree = Snapshot(file);
    int stored = 0;
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValuesEach; ++i) {
            stored += Dword(tree, {"Software", "Busy"}, "w" + std::to_string(w) + "_" + std::to_string(i)) ==
                      static_cast<std::uint32_t>(i);
        }
    }
    EXPECT_EQ(stored, kWriters * kValuesEach);
}

// The new files a writer is writing beside the store file now.
std::set<std::string> ReplacementFiles(const std::filesystem::path& file) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (IsReplacementFileName(name, file.filename().string())) names.insert(name);
    }
    return names;
}

TEST(StoreProcessesTest, AWriterKilledInTheMiddleOfItsWriteLeavesTheOldValueOrTheNewOne) {
    TempDir dir;
    const auto file = dir.Path() / "registry.reg";
    // Ballast makes each write long enough for a kill to land inside it.
    RegTree seed;
    RegKey& key = seed.Create({"Chat"});
    std::vector<std::uint8_t> ballast(300 * 1024);  // written as hex: within the store's 1 MiB
    for (std::size_t i = 0; i < ballast.size(); ++i) ballast[i] = static_cast<std::uint8_t>(i * 31);
    key.SetValue("Ballast", kRegBinary, ballast);
    key.SetValue("FontColor", kRegDword, {1, 0, 0, 0});
    testing::WriteFile(file, WriteRegFile(seed));

    // Each writer is killed as soon as its new file shows: while it writes, before its rename.
    constexpr int kKills = 20;
    std::uint32_t current = 1;
    int killedWhileWriting = 0, keptOld = 0, tookNew = 0;
    for (int attempt = 0; attempt < 200 && killedWhileWriting < kKills; ++attempt) {
        const std::set<std::string> before = ReplacementFiles(file);
        const pid_t writer = StartWriter({file, "Chat", "FontColor", "=" + std::to_string(current + 1)});
        bool writing = false;
        int status = 0;
        while (!writing && ::waitpid(writer, &status, WNOHANG) == 0) {
            for (const std::string& name : ReplacementFiles(file)) writing = writing || !before.count(name);
        }
        if (!writing) {  // it finished first: the write went through whole
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            ASSERT_EQ(Dword(Snapshot(file), {"Chat"}, "FontColor"), ++current);
            continue;
        }
        ::kill(writer, SIGKILL);
        status = WaitFor(writer);
        // The writer may have finished between its new file showing and the kill: then its write
        // went through whole. Killed, it left the old value or, killed after its rename, the new.
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "attempt " << attempt;

        const RegTree tree = Snapshot(file);
        const auto value = Dword(tree, {"Chat"}, "FontColor");
        if (killed) {
            ASSERT_TRUE(value == current || value == current + 1) << "attempt " << attempt;
        } else {
            ASSERT_EQ(value, current + 1) << "attempt " << attempt << ": a writer that finished wrote";
        }
        const RegValue* kept = tree.Find({"Chat"})->FindValue("Ballast");
        ASSERT_TRUE(kept && kept->data == ballast);
        if (killed) {
            ++killedWhileWriting;
            (*value == current ? keptOld : tookNew) += 1;
        }
        current = *value;
    }
    EXPECT_EQ(killedWhileWriting, kKills);
    EXPECT_GT(keptOld, 0) << "some kills landed before the rename";
    RecordProperty("kept_old", keptOld);
    RecordProperty("took_new", tookNew);

    // The next write clears away the new files the killed writers left.
    ASSERT_EQ(WaitFor(StartWriter({file, "Chat", "FontColor", "=7"})), 0);
    EXPECT_EQ(ReplacementFiles(file), std::set<std::string>{});
    EXPECT_EQ(Dword(Snapshot(file), {"Chat"}, "FontColor"), 7u);
}

}  // namespace
}  // namespace zelquor::store
