// The Wine prefix store without a real Wine: which store the program takes, Wine's own registry
// files read strictly, and every set-up in which Wine cannot take the colour (what the window
// shows, what the stop box says, and that nothing was written anywhere).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "store/chat_font_colour.h"
#include "store/posix_wine.h"
#include "store/store_choice.h"
#include "store/wine_prefix_registry.h"
#include "store/wine_registry_file.h"
#include "store_test_support.h"
#include "text/utf.h"

namespace zelquor::store {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;

constexpr char kSystemReg[] = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n";
constexpr char kUserRegWith255[] =
    "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n\n"
    "[Software\\\\Microsoft\\\\Internet Gaming Zone\\\\Chat] 1797136346\n#time=1dd8abaf4c2d198\n"
    "\"FontColor\"=dword:000000ff\n";

void MakePrefix(const fs::path& prefix, const std::string& userReg = kUserRegWith255) {
    WriteFile(prefix / "system.reg", kSystemReg);
    WriteFile(prefix / "user.reg", userReg);
    WriteFile(prefix / "userdef.reg", "WINE REGISTRY Version 2\n");
}

// Literals keep the NULs they spell out.
template <std::size_t N>
std::vector<std::uint8_t> Utf16(const char16_t (&text)[N]);

std::vector<std::uint8_t> Utf16(std::u16string_view text) { return text::ToUtf16LeBytes(text); }

template <std::size_t N>
std::vector<std::uint8_t> Utf16(const char16_t (&text)[N]) {
    return Utf16(std::u16string_view(text, N - 1));
}

TEST(StoreChoiceTest, TheOptionThenWineprefixThenTheDefaultPrefixThenOurOwnFile) {
    TempDir dir;
    const fs::path home = dir.Path() / "home";
    const fs::path homeWithPrefix = dir.Path() / "home-with-prefix";
    const fs::path homeWithFolder = dir.Path() / "home-with-folder";
    const fs::path homeWithFile = dir.Path() / "home-with-file";
    fs::create_directories(home);
    MakePrefix(homeWithPrefix / ".wine");
    fs::create_directories(homeWithFolder / ".wine" / "drive_c");
    WriteFile(homeWithFile / ".wine", "not a folder");
    const std::string missing = (dir.Path() / "missing").string();
    const std::string config = (dir.Path() / "config").string();
    const fs::path cwd = fs::current_path();

    using Kind = StoreChoice::Kind;
    struct Case {
        const char* what;
        std::optional<std::string> option;
        const char* winePrefix;
        fs::path home;
        Kind kind;
        fs::path path;
        const char* chosenBy;
    };
    const Case cases[] = {
        {"the option before all", missing, "/elsewhere", homeWithPrefix, Kind::WinePrefix, missing, "--wine-prefix"},
        {"a relative option is taken from here", std::string("games/pfx/"), nullptr, home, Kind::WinePrefix,
         cwd / "games/pfx", "--wine-prefix"},
        {"the variable, kept though missing", std::nullopt, missing.c_str(), homeWithPrefix, Kind::WinePrefix, missing,
         "WINEPREFIX"},
        {"the variable without its trailing slashes", std::nullopt, "/games/pfx//", home, Kind::WinePrefix,
         "/games/pfx", "WINEPREFIX"},
        {"a relative variable is kept as Wine would refuse it", std::nullopt, "pfx", home, Kind::WinePrefix, "pfx",
         "WINEPREFIX"},
        {"an empty variable is unset", std::nullopt, "", homeWithPrefix, Kind::WinePrefix, homeWithPrefix / ".wine",
         "~/.wine"},
        {"~/.wine when it is a prefix", std::nullopt, nullptr, homeWithPrefix, Kind::WinePrefix,
         homeWithPrefix / ".wine", "~/.wine"},
        {"~/.wine that is a folder but no prefix", std::nullopt, nullptr, homeWithFolder, Kind::OwnFile,
         fs::path(config) / "zelquor/registry.reg", ""},
        {"~/.wine that is a file", std::nullopt, nullptr, homeWithFile, Kind::OwnFile,
         fs::path(config) / "zelquor/registry.reg", ""},
        {"no ~/.wine", std::nullopt, nullptr, home, Kind::OwnFile, fs::path(config) / "zelquor/registry.reg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string homeText = c.home.string();
        const StoreChoice choice = ChooseStore(c.option, {c.winePrefix, homeText.c_str(), config.c_str()});
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.path, c.path);
        EXPECT_EQ(choice.chosenBy, c.chosenBy);
        const std::string described = DescribeStore(choice);
        EXPECT_NE(described.find(c.path.string()), std::string::npos) << described;
        if (c.kind == Kind::WinePrefix) {
            EXPECT_NE(described.find(c.chosenBy), std::string::npos) << described;
        }
    }

    // Without a home, our own file has nowhere to go, and no ~/.wine is looked for.
    const StoreChoice homeless = ChooseStore(std::nullopt, {nullptr, nullptr, nullptr});
    EXPECT_EQ(homeless.kind, Kind::OwnFile);
    EXPECT_TRUE(homeless.path.empty());
}

TEST(WineUserRegistryTest, ReadsEveryFormWineWrites) {
    const std::string text =
        "WINE REGISTRY Version 2\n"
        ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
        "\n#arch=win64\n\n"
        "[Software\\\\A\\\\K\\[1\\]] 1797136346\n"
        "#time=1dd8abaf4c2d198\n"
        "#class=\"klass\"\n"
        "@=\"default\"\n"
        "\"Sz\"=\"a\\\\b\\\"c\\n\\t\\x263a\\x00e9z\\1\"\n"
        "\"Str\"=str:\"plain\"\n"
        "\"Expand\"=str(2):\"%PATH%\"\n"
        "\"Multi\"=str(7):\"x\\0y\\0\"\n"
        "\"N\\xe4me\"=dword:0000ff\n"
        "\"Bin\"=hex:01,02,\\\n  ab,CD\n"
        "\"Qword\"=hex(b):01,00,00,00,00,00,00,00\n"
        "\"Empty\"=hex(0):\n"
        "  \"Spaced\" = dword:00000001  \n"
        "\r\n"
        "[Software\\\\B] 1797136346\n"
        "#link\n"
        "#future=whatever\n";
    RegTree tree;
    std::string error;
    ASSERT_TRUE(ParseWineUserRegistry(text, tree, &error)) << error;
    const RegKey* key = tree.Find({"Software", "A", "K[1]"});
    ASSERT_NE(key, nullptr);
    struct Expected {
        const char* name;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
    };
    const Expected expected[] = {
        {"", kRegSz, Utf16(u"default\0")},
        {"Sz", kRegSz, Utf16(u"a\\b\"c\n\t\u263a\u00e9z\1\0")},
        {"Str", kRegSz, Utf16(u"plain\0")},
        {"Expand", kRegExpandSz, Utf16(u"%PATH%\0")},
        {"Multi", kRegMultiSz, Utf16(std::u16string_view(u"x\0y\0\0", 5))},
        {"N\xc3\xa4me", kRegDword, {0xFF, 0, 0, 0}},
        {"Bin", kRegBinary, {1, 2, 0xAB, 0xCD}},
        {"Qword", 11, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"Empty", kRegNone, {}},
        {"Spaced", kRegDword, {1, 0, 0, 0}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const RegValue* value = key->FindValue(e.name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->type, e.type);
        EXPECT_EQ(value->data, e.data);
    }
    EXPECT_NE(tree.Find({"software", "b"}), nullptr);
}

TEST(WineUserRegistryTest, RefusesWhatWineDoesNotWrite) {
    const std::string header = "WINE REGISTRY Version 2\n";
    const std::string key = "[Software\\\\K] 1\n";
    const std::map<std::string, std::string> cases = {
        {"another header", "WINE REGISTRY Version 1\n" + key},
        {"our own file's header", "REGEDIT4\n" + key},
        {"empty", ""},
        {"a value before any key", header + "\"V\"=dword:00000001\n" + key},
        {"an unclosed key", header + "[Software\\\\K 1\n"},
        {"text after the key", header + "[Software\\\\K] 1 x\n"},
        {"an empty key name", header + "[Software\\\\\\\\K] 1\n"},
        {"an unknown escape", header + key + "\"V\"=\"a\\qb\"\n"},
        {"a \\x without digits", header + key + "\"V\"=\"a\\xg\"\n"},
        {"an unclosed string", header + key + "\"V\"=\"abc\n"},
        {"text after a string", header + key + "\"V\"=\"abc\" x\n"},
        {"no '='", header + key + "\"V\" dword:00000001\n"},
        {"a dword of nine digits", header + key + "\"V\"=dword:000000001\n"},
        {"a dword with a bad digit", header + key + "\"V\"=dword:0000000g\n"},
        {"an empty dword", header + key + "\"V\"=dword:\n"},
        {"a one-digit byte", header + key + "\"V\"=hex:1,02\n"},
        {"a trailing comma", header + key + "\"V\"=hex:01,\n"},
        {"hex going on past the end", header + key + "\"V\"=hex:01,\\\n"},
        {"a bad hex type", header + key + "\"V\"=hex(z):01\n"},
        {"an unknown type", header + key + "\"V\"=qword:01\n"},
        {"a raw byte outside ASCII", header + key + "\"V\"=\"\xc3\xa9\"\n"},
        {"a raw control character", header + key + "\"V\"=\"a\x01\"\n"},
        {"a lone carriage return", header + key + "\"V\"=\"a\rb\"\n"},
        {"an unknown architecture", header + "#arch=win16\n" + key},
        {"a malformed time", header + key + "#time=12g\n"},
        {"an unrecognised line", header + key + "V=1\n"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        RegTree tree;
        std::string error;
        EXPECT_FALSE(ParseWineUserRegistry(text, tree, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(WineRegImportTest, WhatWeHandRegImportReadsBackAsTheSameKeysNamesAndBytes) {
    // What we hand reg import is in the dialect reg export writes, so our export reader reads it.
    const std::vector<std::vector<std::string>> keys = {{"Software", "Made\xc3\xa9"},
                                                        {"Software", "Zone \xf0\x9f\x8e\xa8", "Chat]x"}};
    const ImportValue value{"N\"a\\m\r\ne \xe2\x98\xba", false, kRegSz, Utf16(u"w\u00f6rld\0")};
    RegTree tree;
    std::string error;
    ASSERT_TRUE(ParseRegExport(WriteWineRegImport(keys, &value), tree, ExportText::AsWine, &error)) << error;
    EXPECT_NE(tree.Find(keys[0]), nullptr);
    const RegKey* key = tree.Find(keys[1]);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->Values().size(), 1u);
    EXPECT_EQ(key->Values()[0].name, value.name);
    EXPECT_EQ(key->Values()[0].type, kRegSz);
    EXPECT_EQ(key->Values()[0].data, value.data);

    const ImportValue dword{"", false, kRegDword, {0xFF, 0, 0, 0x80}};
    const std::string text = WriteWineRegImport({{"K"}}, &dword);
    RegTree again;
    ASSERT_TRUE(ParseRegExport(text, again, ExportText::AsWine, &error)) << error;
    EXPECT_EQ(again.Find({"K"})->FindValue("")->data, dword.data);

    // reg export's own forms, keys outside HKEY_CURRENT_USER refused.
    std::u16string exported =
        u"\xfeffWindows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Z]\r\n"
        u"\"FontColor\"=dword:000000ff\r\n\"S\"=\"a\\\\b\"\r\n\"B\"=hex:01,\\\r\n  02\r\n\r\n";
    auto bytes = [](std::u16string_view text) {
        const std::vector<std::uint8_t> data = Utf16(text);
        return std::string(data.begin(), data.end());
    };
    RegTree fromExport;
    ASSERT_TRUE(ParseRegExport(bytes(exported), fromExport, ExportText::AsWine, &error)) << error;
    const RegKey* z = fromExport.Find({"Software", "Z"});
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->FindValue("FontColor")->data, (std::vector<std::uint8_t>{0xFF, 0, 0, 0}));
    EXPECT_EQ(z->FindValue("S")->data, Utf16(u"a\\b\0"));
    EXPECT_EQ(z->FindValue("B")->data, (std::vector<std::uint8_t>{1, 2}));
    RegTree machine;
    EXPECT_FALSE(ParseRegExport(
        bytes(u"\xfeffWindows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n"), machine));
    // The same text in UTF-8 reads too; text that is neither UTF-16 with its mark nor UTF-8 does not.
    RegTree utf8;
    ASSERT_TRUE(ParseRegExport("Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\\xc3\xa9]\r\n", utf8));
    EXPECT_NE(utf8.Find({"\xc3\xa9"}), nullptr);
    RegTree neither;
    EXPECT_FALSE(ParseRegExport("Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\\xe9]\r\n", neither));
}

// Holds the lock a running wineserver of the prefix holds, from another process (a lock is never
// in the way of its own holder's probe), so that the store asks Wine rather than reading
// user.reg. The server's folder is Debian's form, under TMPDIR, which the test points at scratch.
class StandInServer {
public:
    StandInServer(const fs::path& prefix, const fs::path& tmp) {
        WriteFile(prefix / "wineserver", "wine-standin\n");
        struct stat info {};
        ::stat(prefix.c_str(), &info);
        char name[64];
        std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(info.st_dev),
                      static_cast<unsigned long long>(info.st_ino));
        const fs::path lock = tmp / "wine-standin" / name / "lock";
        WriteFile(lock, "");
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(lock.c_str(), O_RDWR);
            struct flock hold {};
            hold.l_type = F_WRLCK;
            hold.l_whence = SEEK_SET;
            ::fcntl(fd, F_SETLK, &hold);
            (void)!::write(ready[1], "x", 1);
            for (;;) ::pause();
        }
        char byte;
        (void)!::read(ready[0], &byte, 1);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~StandInServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

std::map<fs::path, std::string> FilesUnder(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    if (!fs::exists(folder)) return files;
    if (!fs::is_directory(folder)) return {{folder, ReadFile(folder)}};
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files[entry.path()] = ReadFile(entry.path());
    }
    return files;
}

TEST(WinePrefixStoreTest, EveryBadSetUpShowsNothingAtStartStopsTheApplyWithItsReasonAndWritesNothing) {
    TempDir dir;
    const fs::path tmp = dir.Path() / "tmp";
    const fs::path config = dir.Path() / "config";
    fs::create_directories(tmp);
    // Our private folders for Wine's files go under TMPDIR too: none may be left behind.
    ASSERT_EQ(::setenv("TMPDIR", tmp.c_str(), 1), 0);

    const fs::path failing = dir.Path() / "failing-wine";
    WriteFile(failing, "#!/bin/sh\necho 'reg: Access is denied.'\nexit 1\n");
    const fs::path hanging = dir.Path() / "hanging-wine";
    // It starts a child of its own too: ending Wine ends everything it started.
    WriteFile(hanging, "#!/bin/sh\nsleep 300 &\nsleep 300\n");
    fs::permissions(failing, fs::perms::owner_all);
    fs::permissions(hanging, fs::perms::owner_all);

    enum class Folder { Missing, File, Empty, Prefix };
    struct Case {
        const char* what;
        Folder folder;
        fs::path wine;
        bool serverRuns;
        std::string startup;
        std::string reason;
    };
    const std::string notInstalled =
        "Wine (\"" + (dir.Path() / "no-wine").string() + "\", named by WINE) cannot be run: No such file or directory";
    const Case cases[] = {
        {"prefix missing", Folder::Missing, "wine", false, "", "The Wine prefix does not exist"},
        {"a file", Folder::File, "wine", false, "", "The Wine prefix is not a folder"},
        {"not a prefix", Folder::Empty, "wine", false, "",
         "The folder is not a Wine prefix (it holds no Wine registry)"},
        // With no wineserver, the start-up read needs no Wine: it reads user.reg.
        {"WINE names nothing", Folder::Prefix, dir.Path() / "no-wine", false, "255", notInstalled},
        {"WINE names nothing, server running", Folder::Prefix, dir.Path() / "no-wine", true, "", notInstalled},
        {"Wine fails with a message", Folder::Prefix, failing, true, "",
         "Wine's reg tool failed (exit status 1): reg: Access is denied."},
        {"Wine never answers", Folder::Prefix, hanging, true, "",
         "Wine did not answer within 0.4 seconds and was stopped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path prefix = dir.Path() / "prefix";
        fs::remove_all(prefix);
        switch (c.folder) {
        case Folder::Missing: break;
        case Folder::File: WriteFile(prefix, "a file"); break;
        case Folder::Empty: fs::create_directories(prefix / "drive_c"); break;
        case Folder::Prefix: MakePrefix(prefix); break;
        }
        std::optional<StandInServer> server;
        if (c.serverRuns) server.emplace(prefix, tmp);
        const auto before = FilesUnder(prefix);

        // The prefix named stays the choice, whatever it is; the store gets a short bound.
        const std::string homeText = (dir.Path() / "home").string();
        const std::string configText = config.string();
        const StoreChoice choice = ChooseStore(prefix.string(), {nullptr, homeText.c_str(), configText.c_str()});
        ASSERT_EQ(choice.kind, StoreChoice::Kind::WinePrefix);
        clsRegistry registry(std::shared_ptr<RegistryApi>(
            OpenWinePrefixRegistry({choice.path, c.wine.string(), std::chrono::milliseconds(400)})));
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(StartupReadText(registry), c.startup);
        const ApplyMessage message = ApplyChatFontColour(registry, "65280");
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
        EXPECT_TRUE(message.isError);
        EXPECT_EQ(message.style, kMessageStyleStop);
        EXPECT_EQ(message.text, std::string(kNotSavedText) + " " + c.reason + ":\nWine prefix " + prefix.string())
            << message.text;

        EXPECT_EQ(FilesUnder(prefix), before);
        EXPECT_TRUE(FilesUnder(config).empty());
        EXPECT_TRUE(FilesUnder(dir.Path() / "home").empty());
        server.reset();
        for (const auto& entry : fs::directory_iterator(tmp)) {
            EXPECT_NE(entry.path().filename().string().rfind("zelquor-reg-", 0), 0u) << entry.path();
        }
    }
    ::unsetenv("TMPDIR");
}

// reg speaks on stdout; Wine itself, and the libraries it loads, on stderr.
TEST(WinePrefixStoreTest, RegsWordsRefuseAnApplyAndWinesOwnChatterDoesNot) {
    TempDir dir;
    MakePrefix(dir.Path() / "prefix");
    struct Case {
        const char* what;
        const char* script;
        bool stored;
    };
    const Case cases[] = {
        {"silence", "exit 0", true},
        {"Wine's word on stderr", "echo \"wine: configuration in '/p' has been updated.\" >&2; exit 0", true},
        {"reg's word on stdout", "echo 'reg: Unable to import key'; exit 0", false},
        {"a failing status", "exit 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path wine = dir.Path() / "wine";
        WriteFile(wine, std::string("#!/bin/sh\n") + c.script + "\n");
        fs::permissions(wine, fs::perms::owner_all);
        clsRegistry registry(
            std::shared_ptr<RegistryApi>(OpenWinePrefixRegistry({dir.Path() / "prefix", wine.string()})));
        const ApplyMessage message = ApplyChatFontColour(registry, "255");
        EXPECT_EQ(message.isError, !c.stored) << message.text;
    }
}

// A refused name or text never reaches Wine; a key refused makes Wine run not at all, while a key
// that was fine is still created at the close, as the registry keeps a key whose value it refused.
TEST(WinePrefixStoreTest, NamesAndTextThatCannotReachWineExactlyAreRefused) {
    TempDir dir;
    MakePrefix(dir.Path() / "prefix");
    const fs::path calls = dir.Path() / "wine-calls";
    const fs::path wine = dir.Path() / "wine";
    // Keeps what it was asked to import.
    WriteFile(wine,
              "#!/bin/sh\nfor a; do case \"$a\" in *import.reg) cat \"$(printf '%s' \"$a\" | sed 's|^.*unix||; "
              "s|\\\\|/|g')\" >> '" +
                  calls.string() + "';; esac; done\n");
    fs::permissions(wine, fs::perms::owner_all);
    struct Case {
        const char* what;
        std::string key;
        std::string name;
        std::string text;
        bool keyCreated;
    };
    const Case cases[] = {
        {"a name that is not UTF-8", "Software\\K", "N\xff", "x", true},
        {"text that is not UTF-8", "Software\\K", "N", "\xc3(", true},
        {"a surrogate written in UTF-8", "Software\\K", "N", "\xed\xa0\x80", true},
        {"a key name that is not UTF-8", "Software\\K\xc0\xaf", "N", "x", false},
        {"a carriage return in a key name", "Software\\K\rL", "N", "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(calls);
        clsRegistry registry(
            std::shared_ptr<RegistryApi>(OpenWinePrefixRegistry({dir.Path() / "prefix", wine.string()})));
        std::int32_t type = 0;
        EXPECT_FALSE(registry.SetRegistryValue(kChatRoot, c.key, c.name, Variant::String(c.text), type));
        EXPECT_EQ(registry.LastStoreFailure(), kErrorInvalidParameter);
        RegTree imported;
        if (c.keyCreated) {
            ASSERT_TRUE(ParseRegExport(ReadFile(calls), imported));
            ASSERT_NE(imported.Find({"Software", "K"}), nullptr);
            EXPECT_TRUE(imported.Find({"Software", "K"})->Values().empty());
        } else {
            EXPECT_FALSE(fs::exists(calls));
        }
    }
}

TEST(WinePrefixStoreTest, AHangingWineIsEndedWithEverythingItStarted) {
    TempDir dir;
    const fs::path pidFile = dir.Path() / "child.pid";
    const fs::path script = dir.Path() / "wine";
    WriteFile(script, "#!/bin/sh\nsleep 300 &\necho $! > '" + pidFile.string() + "'\nsleep 300\n");
    fs::permissions(script, fs::perms::owner_all);
    WorkFolder folder;
    ASSERT_TRUE(folder.Made());
    const ProgramRun run = RunProgram({script.string()}, {}, folder.Path(), std::chrono::milliseconds(300));
    EXPECT_EQ(run.outcome, ProgramRun::Outcome::TimedOut);
    const pid_t child = std::stoi(ReadFile(pidFile));
    // The background child was in the group: it is gone (or a zombie about to be reaped by init).
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        const std::string state = ReadFile("/proc/" + std::to_string(child) + "/stat");
        gone = state.empty() || state.find(") Z") != std::string::npos;
        if (!gone) ::usleep(10000);
    }
    EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace zelquor::store
