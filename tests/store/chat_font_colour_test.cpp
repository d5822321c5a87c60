#include "store/chat_font_colour.h"

#include <gtest/gtest.h>

#include <memory>

#include "store/file_backing.h"
#include "store/tree_registry.h"
#include "store/user_registry.h"
#include "store_test_support.h"

namespace zelquor::store {
namespace {

using testing::Call;
using testing::RecordingRegistry;
using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

const std::string kChat(kChatKeyPath);
const std::string kFontColor(kFontColorValueName);

class ChatFontColourTest : public ::testing::Test {
protected:
    ChatFontColourTest()
        : file_(dir_.Path() / "zelquor" / "registry.reg"),
          store_(std::make_shared<TreeRegistry>(std::make_unique<FileBacking>(file_))),
          registry_(store_) {}

    void Plant(const std::string& key, const std::string& name, std::uint32_t type, const Bytes& data) {
        RegHandle h;
        ASSERT_EQ(store_->CreateKey(kHkeyCurrentUser, key, kKeyAllAccessNoStandardRights, h, nullptr), kErrorSuccess);
        if (!name.empty()) {
            ASSERT_EQ(store_->SetValue(h, name, type, data.data(), static_cast<std::uint32_t>(data.size())), kErrorSuccess);
        }
        store_->CloseKey(h);
    }

    std::string FileText() { return testing::ReadFile(file_); }

    TempDir dir_;
    std::filesystem::path file_;
    std::shared_ptr<TreeRegistry> store_;
    clsRegistry registry_;
};

TEST_F(ChatFontColourTest, StartupReadShowsWhatIsStored) {
    struct Case {
        const char* what;
        std::string key, name;
        std::uint32_t type;
        Bytes data;
        std::string shown;
    };
    const Bytes utf16 = {'r', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE};  // "ré" and U+1F600
    const Case cases[] = {
        {"no key", "", "", 0, {}, ""},
        {"key without the value", kChat, "", 0, {}, ""},
        {"a dword", kChat, kFontColor, kRegDword, {0xFF, 0, 0, 0}, "255"},
        {"a negative dword", kChat, kFontColor, kRegDword, {0, 0, 0, 0x80}, "-2147483648"},
        {"a string", kChat, kFontColor, kRegSz, {'b', 'l', 'u', 'e', 0}, "blue"},
        {"binary as UTF-16", kChat, kFontColor, kRegBinary, utf16, "r\xC3\xA9\xF0\x9F\x98\x80"},
        {"UTF-16 with an odd last byte", kChat, kFontColor, kRegBinary, {'o', 0, 'k', 0, 'x'}, "ok"},
        {"an unpaired surrogate", kChat, kFontColor, kRegBinary, {0x00, 0xD8, 'a', 0}, "\xEF\xBF\xBD" "a"},
        {"an empty binary value", kChat, kFontColor, kRegBinary, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file_);
        if (!c.key.empty()) Plant(c.key, c.name, c.type, c.data);
        EXPECT_EQ(StartupReadText(registry_), c.shown);
    }
}

TEST_F(ChatFontColourTest, StartupReadNeverStopsTheProgram) {
    testing::WriteFile(file_, "this is not a registry file\n");
    EXPECT_EQ(StartupReadText(registry_), "");

    std::filesystem::remove(file_);
    Plant(kChat, kFontColor, kRegExpandSz, {'%', 'X', '%', 0});
    RecordingRegistry failingExpand(*store_);
    failingExpand.FailWith(Call::Expand, 0);
    clsRegistry registry(std::shared_ptr<RegistryApi>(&failingExpand, [](RegistryApi*) {}));
    EXPECT_EQ(StartupReadText(registry), "");
    EXPECT_EQ(failingExpand.OpenHandles(), 0u);
}

TEST_F(ChatFontColourTest, ApplyStoresTheNumberAndReportsSuccess) {
    const ApplyMessage message = ApplyChatFontColour(registry_, " 00255 ");
    EXPECT_FALSE(message.isError);
    EXPECT_EQ(message.text, "Success! Text Color Has Now Been Changed! Reload All Lobbys/Chats For New Settings To Take Place");
    EXPECT_EQ(message.title, "Font Color Changed");
    EXPECT_EQ(message.style, 64);
    EXPECT_NE(FileText().find("[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat]\n"
                              "\"FontColor\"=dword:000000ff\n"),
              std::string::npos)
        << FileText();
    EXPECT_EQ(StartupReadText(registry_), "255");

    EXPECT_FALSE(ApplyChatFontColour(registry_, "-1").isError);
    EXPECT_EQ(StartupReadText(registry_), "-1");
}

TEST_F(ChatFontColourTest, ApplyOfTextThatIsNotANumberStoresNothing) {
    ASSERT_FALSE(ApplyChatFontColour(registry_, "42").isError);
    const std::string before = FileText();
    struct Case {
        std::string text3;
        std::string shown;
    };
    const Case cases[] = {
        {"", "Type mismatch, Please Enter a Valid Number"},
        {"red", "Type mismatch, Please Enter a Valid Number"},
        {"2147483648", "Overflow, Please Enter a Valid Number"},
    };
    for (const Case& c : cases) {
        const ApplyMessage message = ApplyChatFontColour(registry_, c.text3);
        EXPECT_TRUE(message.isError);
        EXPECT_EQ(message.text, c.shown);
        EXPECT_EQ(message.title, "Error");
        EXPECT_EQ(message.style, 16);
    }
    EXPECT_EQ(FileText(), before);
}

TEST_F(ChatFontColourTest, ApplyThatCannotStoreSaysSo) {
    testing::WriteFile(file_, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Elsewhere]\n");
    const std::string before = FileText();
    const ApplyMessage message = ApplyChatFontColour(registry_, "255");
    EXPECT_TRUE(message.isError);
    EXPECT_EQ(message.title, "Error");
    EXPECT_EQ(message.style, 16);
    EXPECT_EQ(message.text, "The color could not be saved. Nothing was changed.");
    EXPECT_EQ(FileText(), before);
}

TEST(UserStorePathTest, FollowsXdgConfigHomeWhenItIsAbsolute) {
    EXPECT_EQ(UserStorePath("/cfg", "/home/u"), "/cfg/zelquor/registry.reg");
    EXPECT_EQ(UserStorePath(nullptr, "/home/u"), "/home/u/.config/zelquor/registry.reg");
    EXPECT_EQ(UserStorePath("", "/home/u"), "/home/u/.config/zelquor/registry.reg");
    EXPECT_EQ(UserStorePath("relative/cfg", "/home/u"), "/home/u/.config/zelquor/registry.reg");
}

}  // namespace
}  // namespace zelquor::store
