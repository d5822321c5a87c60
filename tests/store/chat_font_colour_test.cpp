#include "store/chat_font_colour.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include "store_test_support.h"
#include "store_under_test.h"
#ifndef _WIN32
#include "store/user_registry.h"
#endif

namespace zelquor::store {
namespace {

using testing::Call;
using testing::RecordingRegistry;
using Bytes = std::vector<std::uint8_t>;

const std::string kChat(kChatKeyPath);
const std::string kFontColor(kFontColorValueName);

// The chat client's value in a real store: our file store, or the registry under Wine.
class ChatFontColourTest : public ::testing::Test {
protected:
    ChatFontColourTest()
        : storeUnderTest_(testing::MakeStoreUnderTest()), store_(storeUnderTest_->Open()), registry_(store_) {}

    void Plant(const std::string& key, const std::string& name, std::uint32_t type, const Bytes& data) {
        RegHandle h;
        ASSERT_EQ(store_->CreateKey(kHkeyCurrentUser, key, kKeyAllAccessNoStandardRights, h, nullptr), kErrorSuccess);
        if (!name.empty()) {
            ASSERT_EQ(store_->SetValue(h, name, type, data.data(), static_cast<std::uint32_t>(data.size())),
                      kErrorSuccess);
        }
        store_->CloseKey(h);
    }

    // What "FontColor" holds: its type and bytes, or nothing.
    std::optional<std::pair<std::uint32_t, Bytes>> StoredFontColor() {
        RegHandle h;
        if (store_->OpenKey(kHkeyCurrentUser, kChat, kKeyRead, h) != kErrorSuccess) return std::nullopt;
        std::uint32_t type = 0, size = 0;
        std::optional<std::pair<std::uint32_t, Bytes>> stored;
        if (store_->QueryValue(h, kFontColor, type, nullptr, size) == kErrorSuccess) {
            Bytes data(size);
            store_->QueryValue(h, kFontColor, type, data.data(), size);
            stored.emplace(type, data);
        }
        store_->CloseKey(h);
        return stored;
    }

    // The store file's text; "" when the store is not a file.
    std::string FileText() {
        const std::filesystem::path* file = storeUnderTest_->File();
        return file ? testing::ReadFile(*file) : std::string();
    }

    std::unique_ptr<testing::StoreUnderTest> storeUnderTest_;
    std::shared_ptr<RegistryApi> store_;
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
        {"an unpaired surrogate",
         kChat,
         kFontColor,
         kRegBinary,
         {0x00, 0xD8, 'a', 0},
         "\xEF\xBF\xBD"
         "a"},
        {"an empty binary value", kChat, kFontColor, kRegBinary, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeUnderTest_->Clear();
        if (!c.key.empty()) Plant(c.key, c.name, c.type, c.data);
        EXPECT_EQ(StartupReadText(registry_), c.shown);
    }
}

TEST_F(ChatFontColourTest, StartupReadNeverStopsTheProgram) {
    if (const std::filesystem::path* file = storeUnderTest_->File()) {
        testing::WriteFile(*file, "this is not a registry file\n");
        EXPECT_EQ(StartupReadText(registry_), "");
    }

    storeUnderTest_->Clear();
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
    EXPECT_EQ(message.text,
              "Success! Text Color Has Now Been Changed! Reload All Lobbys/Chats For New Settings To Take Place");
    EXPECT_EQ(message.title, "Font Color Changed");
    EXPECT_EQ(message.style, 64);
    EXPECT_EQ(StoredFontColor(), std::make_pair(kRegDword, Bytes{0xFF, 0, 0, 0}));
    if (storeUnderTest_->File()) {
        EXPECT_NE(FileText().find("[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat]\n"
                                  "\"FontColor\"=dword:000000ff\n"),
                  std::string::npos)
            << FileText();
    }
    EXPECT_EQ(StartupReadText(registry_), "255");

    EXPECT_FALSE(ApplyChatFontColour(registry_, "-1").isError);
    EXPECT_EQ(StartupReadText(registry_), "-1");
}

TEST_F(ChatFontColourTest, ApplyOfTextThatIsNotANumberStoresNothing) {
    ASSERT_FALSE(ApplyChatFontColour(registry_, "42").isError);
    const std::string before = FileText();
    ASSERT_EQ(StoredFontColor(), std::make_pair(kRegDword, Bytes{42, 0, 0, 0}));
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
    EXPECT_EQ(StoredFontColor(), std::make_pair(kRegDword, Bytes{42, 0, 0, 0}));
}

TEST_F(ChatFontColourTest, ApplyThatCannotStoreSaysSo) {
    const std::filesystem::path* file = storeUnderTest_->File();
    if (!file) GTEST_SKIP() << "a file the store cannot keep is our file store's own failure";
    testing::WriteFile(*file, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Elsewhere]\n");
    const std::string before = FileText();
    const ApplyMessage message = ApplyChatFontColour(registry_, "255");
    EXPECT_TRUE(message.isError);
    EXPECT_EQ(message.title, "Error");
    EXPECT_EQ(message.style, 16);
    EXPECT_EQ(message.text,
              "The color could not be saved. The store file is damaged and cannot be read:\n" + file->string());
    EXPECT_EQ(FileText(), before);
}

#ifndef _WIN32
TEST(UserStorePathTest, FollowsXdgConfigHomeWhenItIsAbsolute) {
    EXPECT_EQ(UserStorePath("/cfg", "/home/u"), "/cfg/zelquor/registry.reg");
    EXPECT_EQ(UserStorePath(nullptr, "/home/u"), "/home/u/.config/zelquor/registry.reg");
    EXPECT_EQ(UserStorePath("", "/home/u"), "/home/u/.config/zelquor/registry.reg");
    EXPECT_EQ(UserStorePath("relative/cfg", "/home/u"), "/home/u/.config/zelquor/registry.reg");
}
#endif

}  // namespace
}  // namespace zelquor::store
