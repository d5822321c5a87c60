// The Wine prefix store on real Wine, in the scratch prefix the Windows suites make: with no
// wineserver running and with one running, what Wine's reg tool stores is what the window shows
// at start; what the apply stores, a program already running in the prefix reads at once, and the
// value outlives the wineserver. A read with no wineserver leaves Wine's files as they were.
//
// Needs ZELQUOR_TEST_WINE_PREFIX (the scratch prefix) and ZELQUOR_TEST_WATCHER (the Windows
// program that watches FontColor). Leaves the prefix's wineserver running, as the prefix's
// fixture keeps it for the suites that follow.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "store/chat_font_colour.h"
#include "store/posix_wine.h"
#include "store/wine_prefix_registry.h"
#include "store_test_support.h"

extern char** environ;

namespace zelquor::store {
namespace {

using testing::ReadFile;
using testing::TempDir;
namespace fs = std::filesystem;

constexpr char kChatKey[] = "HKCU\\Software\\Microsoft\\Internet Gaming Zone\\Chat";
constexpr char kTextKey[] = "HKCU\\Software\\Zelquor Test";

class WinePrefixOnRealWineTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* prefix = std::getenv("ZELQUOR_TEST_WINE_PREFIX");
        const char* watcher = std::getenv("ZELQUOR_TEST_WATCHER");
        if (!prefix || !watcher) GTEST_SKIP() << "ZELQUOR_TEST_WINE_PREFIX and ZELQUOR_TEST_WATCHER are not set";
        prefix_ = prefix;
        watcher_ = watcher;
        // Only the test run's own scratch prefix: never a prefix of the user's.
        const char* realHome = std::getenv("HOME");
        ASSERT_TRUE(prefix_.is_absolute());
        ASSERT_EQ(prefix_.filename(), "wine-prefix");
        ASSERT_EQ(CheckPrefix(prefix_), PrefixState::Prefix) << prefix_;
        if (realHome) {
            ASSERT_NE(fs::weakly_canonical(prefix_), fs::weakly_canonical(fs::path(realHome) / ".wine"));
        }
        ASSERT_TRUE(fs::exists(watcher_)) << watcher_;

        // The Wine runs of this test see a scratch home and the prefix's own display; every run
        // names the prefix itself too (Run), so that none can fall back on a default prefix.
        ASSERT_EQ(::setenv("HOME", home_.Path().c_str(), 1), 0);
        ASSERT_EQ(::setenv("WINEPREFIX", prefix_.c_str(), 1), 0);
        ASSERT_EQ(::setenv("WINEDEBUG", "-all", 1), 0);
        ASSERT_EQ(::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winedbg.exe=d", 1), 0);
        const std::string display = ReadFile(prefix_.string() + ".display");
        if (!display.empty()) ::setenv("DISPLAY", (":" + display.substr(0, display.find('\n'))).c_str(), 1);
        ready_ = true;
    }

    void TearDown() override {
        if (!ready_) return;
        Wine({"reg", "delete", kChatKey, "/f"});
        Wine({"reg", "delete", kTextKey, "/f"});
        // As the prefix's fixture keeps it: a wineserver that stays.
        StartServer();
    }

    // A program run to its end in the prefix; its output.
    std::string Run(const std::vector<std::string>& argv) {
        if (!ready_) {
            ADD_FAILURE() << "no Wine before the prefix is checked";
            return {};
        }
        WorkFolder folder;
        const ProgramRun run =
            RunProgram(argv, {{"WINEPREFIX", prefix_.string()}}, folder.Path(), std::chrono::seconds(120));
        EXPECT_EQ(run.outcome, ProgramRun::Outcome::Exited) << argv[0];
        return run.output;
    }
    std::string Wine(std::vector<std::string> argv) {
        argv.insert(argv.begin(), "wine");
        return Run(argv);
    }

    void StopServer() {
        Run({"wineserver", "-k"});
        Run({"wineserver", "-w"});
        ASSERT_FALSE(WineServerRuns(prefix_));
    }
    // A server that stays: one already running would end a few seconds after its last program.
    void StartServer() {
        StopServer();
        Run({"wineserver", "-p"});
        for (int i = 0; i < 200 && !WineServerRuns(prefix_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(WineServerRuns(prefix_));
    }

    std::unique_ptr<clsRegistry> Store() {
        return std::make_unique<clsRegistry>(std::shared_ptr<RegistryApi>(OpenWinePrefixRegistry({prefix_, "wine"})));
    }

    std::map<std::string, std::string> WineFiles() {
        std::map<std::string, std::string> files;
        for (const char* name : {"system.reg", "user.reg", "userdef.reg"}) files[name] = ReadFile(prefix_ / name);
        return files;
    }

    std::string QueryFontColour() { return Wine({"reg", "query", kChatKey, "/v", "FontColor"}); }

    fs::path prefix_;
    fs::path watcher_;
    TempDir home_;
    bool ready_ = false;
};

TEST_F(WinePrefixOnRealWineTest, WithNoWineserverTheStartShowsWhatRegAddStoredAndLeavesWinesFilesAlone) {
    Wine({"reg", "add", kChatKey, "/v", "FontColor", "/t", "REG_DWORD", "/d", "0x80000000", "/f"});
    StopServer();
    const auto before = WineFiles();
    EXPECT_EQ(StartupReadText(*Store()), "-2147483648");
    EXPECT_FALSE(WineServerRuns(prefix_)) << "the read started Wine";
    EXPECT_TRUE(WineFiles() == before) << "a read changed Wine's .reg files";
}

TEST_F(WinePrefixOnRealWineTest, WithAWineserverRunningTheStartShowsWhatRegAddStoredThough) {
    StartServer();
    Wine({"reg", "add", kChatKey, "/v", "FontColor", "/t", "REG_DWORD", "/d", "4660", "/f"});
    // The server holds the value; user.reg may not have it yet.
    EXPECT_EQ(StartupReadText(*Store()), "4660");
    Wine({"reg", "delete", kChatKey, "/f"});
    EXPECT_EQ(StartupReadText(*Store()), "");
}

TEST_F(WinePrefixOnRealWineTest, AnApplyWithNoWineserverOutlivesTheWineserverItStarted) {
    Wine({"reg", "delete", kChatKey, "/f"});
    StopServer();
    auto store = Store();
    const ApplyMessage message = ApplyChatFontColour(*store, "13158600");
    EXPECT_FALSE(message.isError) << message.text;
    StopServer();
    EXPECT_EQ(StartupReadText(*Store()), "13158600");
    EXPECT_NE(QueryFontColour().find("0xc8c8c8"), std::string::npos);
}

TEST_F(WinePrefixOnRealWineTest, AProgramRunningInThePrefixReadsTheApplyAtOnceAndTheValueOutlivesTheWineserver) {
    Wine({"reg", "delete", kChatKey, "/f"});
    StartServer();
    // The watcher starts first and keeps running, as the chat client does.
    TempDir work;
    const fs::path output = work.Path() / "watcher.txt";
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const std::string watcher = watcher_.string();
    const char* argv[] = {"wine", watcher.c_str(), "3289650", "60000", nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawnp(&pid, "wine", &actions, nullptr, const_cast<char**>(argv), environ), 0);
    ::posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 3000 && ReadFile(output).find("ready") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(ReadFile(output).find("ready"), std::string::npos) << ReadFile(output);

    const ApplyMessage message = ApplyChatFontColour(*Store(), "3289650");
    EXPECT_FALSE(message.isError) << message.text;
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(output);
    EXPECT_NE(ReadFile(output).find("saw 3289650"), std::string::npos) << ReadFile(output);

    StopServer();
    EXPECT_EQ(StartupReadText(*Store()), "3289650");
    EXPECT_NE(QueryFontColour().find("0x323232"), std::string::npos);
}

// Text beyond ASCII cannot cross Wine's command line in every locale: it travels in the files we
// hand reg import and take from reg export, and in user.reg's escapes.
TEST_F(WinePrefixOnRealWineTest, TextBeyondAsciiComesBackTheSameFromTheWineserverAndFromUserReg) {
    const std::string key = "Software\\Zelquor Test\\\xc3\x9cn\xc3\xaf \xe2\x98\xba]";
    const std::string name = "N\xc3\xa4me \"q\" \\ \xf0\x9f\x8e\xa8";
    const std::string text = "w\xc3\xb6rld\r\n\xe2\x98\xba \xf0\x9f\x8e\xa8 %x%";
    StartServer();
    std::int32_t type = 0;
    ASSERT_TRUE(Store()->SetRegistryValue(kChatRoot, key, name, Variant::String(text), type, 1));
    const Variant warm = Store()->GetRegistryValue(kChatRoot, key, name);
    ASSERT_EQ(warm.Kind(), VariantKind::String);
    EXPECT_EQ(warm.AsString(), text);
    StopServer();
    const Variant cold = Store()->GetRegistryValue(kChatRoot, key, name);
    ASSERT_EQ(cold.Kind(), VariantKind::String);
    EXPECT_EQ(cold.AsString(), text);
}

}  // namespace
}  // namespace zelquor::store
