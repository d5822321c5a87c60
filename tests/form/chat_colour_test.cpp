/*
 * Drives the chat colour window headlessly through FormTest. Each test writes a store file or
 * leaves it out, starts the window, types into Text3 and clicks cmdChange. It then checks the
 * message boxes raised, txtbefore and the text of the store. StartWindow can take a factory for
 * the registry wrapper, so a test can swap the file store for an in-memory tree or for a registry
 * that refuses every write. The tests fix the success and error texts, the REGEDIT4 dword lines
 * written, and the limits of 32,767 characters on input and 1,024 units on display.
 */
#include "form_fixture.h"

#include <fstream>
#include <sstream>

#include "store/registry_api.h"
#include "store/tree_registry.h"

namespace {

using zelquor::platform::MessageIcon;

// The registry section that holds FontColor; tests prepend it to the store bodies they write.
const char* const kChatSection = "[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat]\n";
const char* const kSuccess =
    "Success! Text Color Has Now Been Changed! Reload All Lobbys/Chats For New Settings To Take Place";

class ChatColourTest : public FormTest {
protected:
    // Only the directory is made here. Each test calls StartWindow itself, after writing the
    // store, because the window reads the stored value when it starts.
    void SetUp() override { MakeStoreDirectory(); }

    // Replaces the whole file with a REGEDIT4 header, a blank line and the body.
    void WriteStore(const std::string& body) { std::ofstream(storeFile) << "REGEDIT4\n\n" << body; }
    std::string StoreText() {
        std::ifstream in(storeFile);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Each click adds whatever message it raises to form->messages().
    void Apply(const std::string& typed) {
        text("Text3").type(typed);
        form->headlessCommandButton("cmdChange").click();
    }
};

TEST_F(ChatColourTest, StartUpShowsWhatWasStoredBefore) {
    struct Case {
        const char* store;
        const char* shown;
    };
    // A dword of 0x80000000 shows as signed, -2147483648. A string value shows as stored. A
    // missing key, a missing value or an unparsable file shows empty.
    const Case cases[] = {
        {"[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat]\n\"FontColor\"=dword:000000ff\n", "255"},
        {"[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat]\n\"FontColor\"=dword:80000000\n",
         "-2147483648"},
        {"[HKEY_CURRENT_USER\\Software\\Microsoft]\n", ""},  // no Chat key
        {"[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat]\n\"Other\"=dword:00000001\n", ""},
        {"[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat]\n\"FontColor\"=\"light blue\"\n",
         "light blue"},
        {"this is not a registry file [", ""},  // whatever the store holds, the window starts
    };
    for (const auto& c : cases) {
        WriteStore(c.store);
        StartWindow();
        EXPECT_EQ(text("txtbefore").text(), c.shown) << c.store;
    }
}

TEST_F(ChatColourTest, StartUpWithNoStoreFileShowsNothingAndCreatesNothing) {
    StartWindow();
    EXPECT_EQ(text("txtbefore").text(), "");
    // Starting with no store file must not create one.
    EXPECT_FALSE(std::filesystem::exists(storeFile));
}

TEST_F(ChatColourTest, ApplyStoresTheNumberAndSaysSo) {
    WriteStore(std::string(kChatSection) + "\"FontColor\"=dword:00000010\n");
    StartWindow();
    Apply("00255");
    ASSERT_EQ(form->messages().size(), 1u);
    EXPECT_EQ(form->messages()[0].text, kSuccess);
    EXPECT_EQ(form->messages()[0].title, "Font Color Changed");
    EXPECT_EQ(form->messages()[0].icon, MessageIcon::Information);
    // 00255 is parsed as 255 and written as dword:000000ff.
    EXPECT_NE(StoreText().find("\"FontColor\"=dword:000000ff\n"), std::string::npos) << StoreText();
    EXPECT_EQ(text("txtbefore").text(), "16") << "txtbefore keeps the value read at start";
    EXPECT_EQ(text("Text3").text(), "00255");
}

TEST_F(ChatColourTest, ApplyCreatesTheKeyPathWhenMissing) {
    StartWindow();
    // 16777216 is 0x01000000.
    Apply("16777216");
    EXPECT_EQ(form->messages().at(0).text, kSuccess);
    EXPECT_NE(StoreText().find(std::string(kChatSection) + "\"FontColor\"=dword:01000000\n"), std::string::npos);
}

TEST_F(ChatColourTest, BadTextShowsTheErrorAndStoresNothing) {
    WriteStore(std::string(kChatSection) + "\"FontColor\"=dword:00000010\n");
    StartWindow();
    const std::string before = StoreText();
    // The empty text and abc give Type mismatch. 2147483648 is one above the largest 32-bit signed
    // value and gives Overflow, so messages 0 and 2 are checked below.
    for (const char* typed : {"", "abc", "2147483648"}) {
        Apply(typed);
        const auto& message = form->messages().back();
        EXPECT_EQ(message.title, "Error") << typed;
        EXPECT_EQ(message.icon, MessageIcon::Stop) << typed;
        EXPECT_TRUE(message.text.ends_with(", Please Enter a Valid Number")) << message.text;
        EXPECT_EQ(StoreText(), before) << typed;
        EXPECT_EQ(text("Text3").text(), typed);
    }
    EXPECT_TRUE(form->messages()[0].text.starts_with("Type mismatch")) << form->messages()[0].text;
    EXPECT_TRUE(form->messages()[2].text.starts_with("Overflow")) << form->messages()[2].text;
}

// A text box cuts a longer paste to 32,767 characters without a word, so a text that long may
// not be the number the user pasted: it is refused, never stored.
TEST_F(ChatColourTest, ATextAsLongAsTheTextBoxHoldsIsRefusedNotStored) {
    WriteStore(std::string(kChatSection) + "\"FontColor\"=dword:00000010\n");
    StartWindow();
    const std::string before = StoreText();
    const std::string fourBytes = "\xF0\x9F\x98\x80";  // two UTF-16 units
    // These are 40,002 characters, exactly 32,767, and 32,764 plus a pair plus one, which is also
    // 32,767 UTF-16 units.
    for (const std::string& typed :
         {std::string(40000, '0') + "42", std::string(32765, '0') + "42", std::string(32764, '0') + fourBytes + "1"}) {
        Apply(typed);
        const auto& message = form->messages().back();
        EXPECT_EQ(message.icon, MessageIcon::Stop) << typed.size();
        EXPECT_EQ(
            message.text,
            "The color code is 32,767 characters or longer and may have been cut short, Please Enter a Valid Number");
        EXPECT_EQ(StoreText(), before);
    }
    // 32,766 characters, whose value 42 is written as dword:0000002a.
    Apply(std::string(32764, '0') + "42");  // one short of the limit: the whole text is taken
    EXPECT_EQ(form->messages().back().text, kSuccess);
    EXPECT_NE(StoreText().find("\"FontColor\"=dword:0000002a\n"), std::string::npos);
}

TEST_F(ChatColourTest, SpaceAtStartAppliesTheEmptyText) {
    StartWindow();
    // Focus starts on cmdChange, so a space press clicks it while Text3 is still empty.
    ASSERT_EQ(form->focusedControl(), "cmdChange");
    form->headlessCommandButton("cmdChange").click();
    ASSERT_EQ(form->messages().size(), 1u);
    EXPECT_EQ(form->messages()[0].title, "Error");
    EXPECT_FALSE(std::filesystem::exists(storeFile));
}

// A store that refuses every write.
class RefusingRegistry final : public zelquor::store::RegistryApi {
public:
    using RegHandle = zelquor::store::RegHandle;
    using RegResult = zelquor::store::RegResult;
    // CreateKey succeeds with handle 1 so that saving gets as far as SetValue, which counts the
    // attempt and is refused with access denied.
    RegResult CreateKey(RegHandle, std::string_view, std::uint32_t, RegHandle& result, std::uint32_t*) override {
        result = 1;
        return zelquor::store::kErrorSuccess;
    }
    RegResult OpenKey(RegHandle, std::string_view, std::uint32_t, RegHandle&) override {
        return zelquor::store::kErrorFileNotFound;
    }
    RegResult QueryValue(RegHandle, std::string_view, std::uint32_t&, std::uint8_t*, std::uint32_t&) override {
        return zelquor::store::kErrorFileNotFound;
    }
    RegResult SetValue(RegHandle, std::string_view, std::uint32_t, const std::uint8_t*, std::uint32_t) override {
        ++setAttempts;
        return zelquor::store::kErrorAccessDenied;
    }
    RegResult DeleteValue(RegHandle, std::string_view) override { return zelquor::store::kErrorAccessDenied; }
    RegResult CloseKey(RegHandle) override { return zelquor::store::kErrorSuccess; }
    std::uint32_t ExpandEnvironmentStrings(std::string_view, char*, std::uint32_t) override { return 0; }
    int setAttempts = 0;
};

TEST_F(ChatColourTest, AStoreThatFailsIsReportedNotCelebrated) {
    auto refusing = std::make_shared<RefusingRegistry>();
    StartWindow([refusing] { return std::make_unique<zelquor::store::clsRegistry>(refusing); });
    Apply("255");
    // Exactly one write is tried; there is no retry after the refusal.
    EXPECT_EQ(refusing->setAttempts, 1);
    ASSERT_EQ(form->messages().size(), 1u);
    EXPECT_EQ(form->messages()[0].title, "Error");
    EXPECT_EQ(form->messages()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(form->messages()[0].text, "The color could not be saved. Access to the store file was denied.");
}

}  // namespace

namespace {
TEST_F(ChatColourTest, TheApplyButtonNamesTheStoreFile) {
    StartWindow();
    // The tool tip names the store file's full path.
    EXPECT_EQ(form->headlessCommandButton("cmdChange").toolTip(), "Stores FontColor in " + storeFile.string());
}
}  // namespace

namespace {
// Whatever another program left in FontColor, the window starts at once and txtbefore shows the
// first 1,024 UTF-16 units of it, never half a character.
TEST_F(ChatColourTest, AnAbsurdStoredTextShowsOnlyItsStart) {
    using zelquor::store::Variant;
    struct Case {
        Variant stored;
        std::string shown;
    };
    // A million nines show only their first 1,024. 1,023 nines and a four-byte character make
    // 1,025 UTF-16 units, so the character is dropped whole.
    const Case cases[] = {
        {Variant::Long(255), "255"},
        {Variant::String(std::string(1024, '9')), std::string(1024, '9')},
        {Variant::String(std::string(100'000, 'x')), std::string(1024, 'x')},
        {Variant::String(std::string(1'000'000, '9')), std::string(1024, '9')},
        {Variant::String(std::string(1023, '9') + "\xf0\x9f\x8e\xa8"), std::string(1023, '9')},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh in-memory store. The value is written through clsRegistry, then
        // the window is started over the same store.
        auto memory = std::make_shared<zelquor::store::TreeRegistry>(std::make_unique<zelquor::store::MemoryBacking>());
        std::int32_t type = 0;
        ASSERT_TRUE(zelquor::store::clsRegistry(memory).SetRegistryValue(
            static_cast<std::int32_t>(zelquor::store::kHkeyCurrentUser),
            "Software\\Microsoft\\Internet Gaming Zone\\Chat", "FontColor", c.stored, type));
        StartWindow([memory] { return std::make_unique<zelquor::store::clsRegistry>(memory); });
        EXPECT_EQ(text("txtbefore").text(), c.shown) << c.shown.size();
    }
}
}  // namespace
