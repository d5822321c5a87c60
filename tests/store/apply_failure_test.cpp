// "Change The Color" over a store file that cannot take the colour: the stop box says why and
// where, and nothing the store or the program runs into escapes the handler.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

#include "store/chat_font_colour.h"
#include "store/file_backing.h"
#include "store/tree_registry.h"
#include "store/user_registry.h"
#include "store_test_support.h"
#include "text/utf.h"

namespace zelquor::store {
namespace {

using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;

TEST(ApplyFailureTest, TheStopBoxNamesTheReasonAndTheStoreFile) {
    TempDir dir;
    const fs::path file = dir.Path() / "zelquor" / "registry.reg";
    int heldLock = -1;
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::string reason;
    };
    const std::string kOtherForm =
        "The store file is a registry editor's export holding text that is not UTF-16 (an unpaired surrogate), which "
        "Zelquor could not keep exactly, so it was left as it is";
    const Case cases[] = {
        {"read-only", [&] { fs::permissions(file, fs::perms::owner_read); }, "Access to the store file was denied"},
        {"sparse and huge", [&] { ASSERT_EQ(::truncate(file.c_str(), 8LL << 30), 0); }, "The store file is too large"},
        {"a FIFO",
         [&] {
             fs::remove(file);
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         "The store file is not a regular file"},
        {"damaged", [&] { WriteFile(file, "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"V\"=dword:zz\n"); },
         "The store file is damaged and cannot be read"},
        {"locked by a hung writer",
         [&] {
             heldLock = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
             ASSERT_EQ(::flock(heldLock, LOCK_EX), 0);
         },
         "Another program has kept the store file locked for too long"},
        {"the registry editor's export holding text that is not UTF-16",
         [&] {
             const std::u16string text =
                 u"Windows Registry Editor Version 5.00\r\n\r\n"
                 u"[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat]\r\n"
                 u"\"FontColor\"=dword:00000010\r\n\"Nick\"=\"\xd800\"\r\n";
             const std::vector<std::uint8_t> utf16 = text::ToUtf16LeBytes(text);
             WriteFile(file, "\xFF\xFE" + std::string(utf16.begin(), utf16.end()));
         },
         kOtherForm},
        {"a damaged version 5 export",
         [&] { WriteFile(file, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Chat]\n\"V\"=dword:1\n"); },
         "The store file is damaged and cannot be read"},
        {"hard-linked", [&] { fs::create_hard_link(file, file.parent_path() / "registry-backup.reg"); },
         "The store file has another name (a hard link) that a save would leave with the old values; make that a "
         "symbolic link instead"},
        {"a set that would outgrow what a read accepts",
         [&] {
             // Hand-written text that is not UTF-8 comes back as hex, three times its size.
             WriteFile(file,
                       "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat]\n"
                       "\"FontColor\"=dword:00000010\n\"Nick\"=\"\xe9" +
                           std::string(FileBacking::Limits{}.maxFileBytes / 2, 'a') + "\"\n");
         },
         "The store file would grow larger than the store can read back, so it was not written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file.parent_path());
        WriteFile(file,
                  "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat]\n"
                  "\"FontColor\"=dword:00000010\n");
        c.setUp();
        const std::string otherForm = c.reason == kOtherForm ? testing::ReadFile(file) : "";
        clsRegistry registry(std::make_shared<TreeRegistry>(std::make_unique<FileBacking>(
            file, SystemFileSystem(), FileBacking::Limits{.maxLockWait = std::chrono::milliseconds(50)})));
        const ApplyMessage message = ApplyChatFontColour(registry, "255");
        EXPECT_TRUE(message.isError);
        EXPECT_EQ(message.title, "Error");
        EXPECT_EQ(message.style, kMessageStyleStop);
        EXPECT_EQ(message.text, "The color could not be saved. " + c.reason + ":\n" + file.string());
        if (c.reason == kOtherForm) {
            EXPECT_EQ(testing::ReadFile(file), otherForm) << "left as it is";
        }
        if (heldLock >= 0) ::close(heldLock);
        heldLock = -1;
        fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
    }
}

TEST(ApplyFailureTest, TheStopBoxNamesWhatIsWrongWithTheFoldersOnTheStoresPath) {
    TempDir dir;
    const fs::path config = dir.Path() / "config";
    const fs::path home = dir.Path() / "home";
    struct Case {
        const char* what;
        std::function<void()> make;
        fs::path xdgConfigHome;  // empty: unset, the store is under home
        std::string reason;
    };
    const std::string notAFolder = "Something on the store file's path that should be a folder is a file";
    const Case cases[] = {
        {"XDG_CONFIG_HOME is a file", [&] { WriteFile(config, "a file"); }, config, notAFolder},
        {"XDG_CONFIG_HOME is a link that leads nowhere",
         [&] { fs::create_directory_symlink(dir.Path() / "gone", config); }, config,
         "A folder on the store file's path is missing, or a link there leads nowhere"},
        {"~/.config/zelquor is a file", [&] { WriteFile(home / ".config" / "zelquor", "a file"); }, {}, notAFolder},
        {"XDG_CONFIG_HOME is a link to itself", [&] { fs::create_directory_symlink("config", config); }, config,
         "The links on the store file's path lead round in a circle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"config", "home", "gone"}) fs::remove_all(dir.Path() / name);
        fs::create_directory(home);
        c.make();
        const fs::path file =
            UserStorePath(c.xdgConfigHome.empty() ? nullptr : c.xdgConfigHome.c_str(), home.c_str(), nullptr);
        clsRegistry registry(OpenFileRegistry(file));
        EXPECT_EQ(StartupReadText(registry), "");
        const ApplyMessage message = ApplyChatFontColour(registry, "255");
        EXPECT_EQ(message.style, kMessageStyleStop);
        EXPECT_EQ(message.text, "The color could not be saved. " + c.reason + ":\n" + file.string());
        EXPECT_FALSE(fs::exists(dir.Path() / "gone")) << "nothing is made where a link leads";
    }
}

TEST(ApplyFailureTest, WhenTheKeyWasCreatedButTheValueFailedTheStopBoxSaysTheKeyStays) {
    TempDir dir;
    const fs::path file = dir.Path() / "registry.reg";
    struct Case {
        const char* what;
        bool keyThereBefore;
        std::string text;
    };
    const Case cases[] = {
        {"a new key", false,
         "The color could not be saved. The disk is full. Its key, Software\\Microsoft\\Internet Gaming Zone\\Chat, "
         "was created before that and stays."},
        {"a key that was there", true, "The color could not be saved. The disk is full."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(file, c.keyThereBefore
                            ? "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat]\n"
                            : "REGEDIT4\n");
        auto store = OpenFileRegistry(file);
        auto failing = std::make_shared<testing::RecordingRegistry>(*store);
        failing->FailWith(testing::Call::SetValue, kErrorDiskFull);
        clsRegistry registry(failing);
        EXPECT_EQ(ApplyChatFontColour(registry, "255").text, c.text);
        EXPECT_NE(testing::ReadFile(file).find("Internet Gaming Zone\\Chat]"), std::string::npos);
    }
}

TEST(ApplyFailureTest, WithNoHomeTheStopBoxSaysThereIsNowhereToKeepTheStore) {
    clsRegistry registry(OpenFileRegistry(UserStorePath(nullptr, nullptr, nullptr)));
    const ApplyMessage message = ApplyChatFontColour(registry, "255");
    EXPECT_EQ(message.style, kMessageStyleStop);
    EXPECT_EQ(message.text, "The color could not be saved. There is no home folder to keep the store file in.");
    EXPECT_EQ(StartupReadText(registry), "");
}

// A store whose writes throw what a store or the memory beneath it may throw.
class ThrowingRegistry final : public RegistryApi {
public:
    explicit ThrowingRegistry(std::function<void()> thrower) : thrower_(std::move(thrower)) {}
    RegResult CreateKey(RegHandle, std::string_view, std::uint32_t, RegHandle& result, std::uint32_t*) override {
        result = 0x100;
        return kErrorSuccess;
    }
    RegResult OpenKey(RegHandle, std::string_view, std::uint32_t, RegHandle&) override { return kErrorFileNotFound; }
    RegResult QueryValue(RegHandle, std::string_view, std::uint32_t&, std::uint8_t*, std::uint32_t&) override {
        return kErrorFileNotFound;
    }
    RegResult SetValue(RegHandle, std::string_view, std::uint32_t, const std::uint8_t*, std::uint32_t) override {
        thrower_();
        return kErrorSuccess;
    }
    RegResult DeleteValue(RegHandle, std::string_view) override { return kErrorFileNotFound; }
    RegResult CloseKey(RegHandle) override { return kErrorSuccess; }
    std::uint32_t ExpandEnvironmentStrings(std::string_view, char*, std::uint32_t) override { return 0; }
    std::string Location() const override { return "/somewhere/registry.reg"; }

private:
    std::function<void()> thrower_;
};

TEST(ApplyFailureTest, NothingThrownBeneathTheApplyEscapesIt) {
    struct Case {
        std::function<void()> thrower;
        std::string text;
    };
    const Case cases[] = {
        {[] { throw std::bad_alloc(); },
         "The color could not be saved. There was not enough memory:\n/somewhere/registry.reg"},
        {[] { throw std::length_error("vector too long"); },
         "The color could not be saved. vector too long:\n/somewhere/registry.reg"},
        {[] { throw 42; }, "The color could not be saved."},
    };
    for (const Case& c : cases) {
        clsRegistry registry(std::make_shared<ThrowingRegistry>(c.thrower));
        ApplyMessage message;
        EXPECT_NO_THROW(message = ApplyChatFontColour(registry, "255"));
        EXPECT_EQ(message.text, c.text);
        EXPECT_EQ(message.style, kMessageStyleStop);
    }
}

}  // namespace
}  // namespace zelquor::store
