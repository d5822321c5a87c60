// A store file that is the registry editor's export: read, changed, and written in our own form
// with every other key, value name, type and byte of data kept; one that is damaged is refused
// and left as it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "store/file_backing.h"
#include "store/reg_file_format.h"
#include "store/tree_registry.h"
#include "store_test_support.h"
#include "text/utf.h"

namespace zelquor::store {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const std::string kChat = "Software\\Microsoft\\Internet Gaming Zone\\Chat";
const std::string kGroesse =
    "Gr\xc3\xb6\xc3\x9f"
    "e";
const std::string kTestKey = "Software\\Zelquor Test\\" + kGroesse;

// One value as a caller of the store reads it: string types in UTF-8.
struct Value {
    std::string key;  // below HKEY_CURRENT_USER, components joined by '\'
    std::string name;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    bool operator==(const Value&) const = default;
};

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
// Text with its terminating NUL, as the store keeps a string.
std::vector<std::uint8_t> Text(std::string_view text) {
    std::vector<std::uint8_t> bytes = Bytes(text);
    bytes.push_back(0);
    return bytes;
}
std::vector<std::uint8_t> Dword(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

std::string Utf16LeWithMark(std::u16string_view text) {
    const std::vector<std::uint8_t> bytes = text::ToUtf16LeBytes(text);
    return "\xFF\xFE" + std::string(bytes.begin(), bytes.end());
}

std::string Utf8(std::u16string_view text) {
    std::string utf8;
    EXPECT_TRUE(text::Utf16ToUtf8Strict(text, utf8));
    return utf8;
}

void Collect(const RegKey& key, const std::string& path, std::vector<Value>& values) {
    for (const RegValue& value : key.Values()) values.push_back({path, value.name, value.type, value.data});
    for (const auto& subkey : key.Subkeys()) {
        Collect(*subkey, path.empty() ? subkey->Name() : path + "\\" + subkey->Name(), values);
    }
}

std::vector<Value> Sorted(std::vector<Value> values) {
    std::sort(values.begin(), values.end(),
              [](const Value& a, const Value& b) { return std::tie(a.key, a.name) < std::tie(b.key, b.name); });
    return values;
}

// Every value of a store file, parsed afresh, in the order of their keys and names.
std::vector<Value> ValuesOf(const std::string& file) {
    RegTree tree;
    std::string error;
    EXPECT_TRUE(ParseRegFile(file, tree, &error)) << error;
    std::vector<Value> values;
    Collect(tree.Root(), "", values);
    return Sorted(std::move(values));
}

// A store over a file that holds content before the first call.
struct StoreFile {
    explicit StoreFile(const std::string& content) { WriteFile(file, content); }

    // Opens (or creates) the chat client's key and sets its FontColor there.
    RegResult SetFontColour(std::uint32_t colour) {
        RegHandle chat = 0;
        if (RegResult r = store.CreateKey(kHkeyCurrentUser, kChat, kKeyAllAccessNoStandardRights, chat, nullptr);
            r != kErrorSuccess) {
            return r;
        }
        const std::vector<std::uint8_t> bytes = Dword(colour);
        const RegResult result = store.SetValue(chat, "FontColor", kRegDword, bytes.data(), 4);
        store.CloseKey(chat);
        return result;
    }

    TempDir dir;
    std::filesystem::path file = dir.Path() / "registry.reg";
    TreeRegistry store{std::make_unique<FileBacking>(file)};
};

// A realistic export: nested keys, one listed without values, every kind of data the editor
// writes (strings outside ASCII and beyond the BMP, escapes, empty and default values, expandable
// and multiple strings and odd types as UTF-16 hex continued over lines, a QWORD), comments.
const std::u16string kRealExport =
    u"Windows Registry Editor Version 5.00\r\n"
    u"\r\n"
    u"[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone]\r\n"
    u"\r\n"
    u"[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat]\r\n"
    u"@=\"Zone chat\"\r\n"
    u"\"FontColor\"=dword:00ff8000\r\n"
    u"\"Nick\"=\"Gr\u00fc\u00dfe \U0001F3A8 \\\"quoted\\\" back\\\\slash\"\r\n"
    u"\"Empty\"=\"\"\r\n"
    u"\"Path\"=hex(2):25,00,55,00,53,00,45,00,52,00,50,00,52,00,4f,00,46,00,49,00,4c,00,\\\r\n"
    u"  45,00,25,00,5c,00,a9,00,00,00\r\n"
    u"\"Rooms\"=hex(7):61,00,00,00,e9,00,00,00,00,00\r\n"
    u"\"Blob\"=hex:00,ff,10\r\n"
    u"\"Big\"=hex(b):01,02,03,04,05,06,07,08\r\n"
    u"\"Odd\"=hex(ffff0001):de,ad\r\n"
    u"\"Nothing\"=hex(0):\r\n"
    u"\"EmptyBinary\"=hex:\r\n"
    u"\r\n"
    u"; kept by hand\r\n"
    u"[HKEY_CURRENT_USER\\Software\\Zelquor Test\\Gr\u00f6\u00dfe]\r\n"
    u"\"Gr\u00f6\u00dfe\"=dword:00000010\r\n"
    u"@=hex(1):41,00,00,00\r\n"
    u"\r\n";

const std::vector<Value> kRealExportValues = {
    {kChat, "", kRegSz, Text("Zone chat")},
    {kChat, "FontColor", kRegDword, Dword(0x00ff8000)},
    {kChat, "Nick", kRegSz,
     Text("Gr\xc3\xbc\xc3\x9f"
          "e \xf0\x9f\x8e\xa8 \"quoted\" back\\slash")},
    {kChat, "Empty", kRegSz, Text("")},
    {kChat, "Path", kRegExpandSz, Text("%USERPROFILE%\\\xc2\xa9")},
    {kChat, "Rooms", kRegMultiSz, Bytes(std::string_view("a\0\xc3\xa9\0\0", 6))},
    {kChat, "Blob", kRegBinary, {0x00, 0xff, 0x10}},
    {kChat, "Big", 0xb, {1, 2, 3, 4, 5, 6, 7, 8}},
    {kChat, "Odd", 0xffff0001, {0xde, 0xad}},
    {kChat, "Nothing", kRegNone, {}},
    {kChat, "EmptyBinary", kRegBinary, {}},
    {kTestKey, kGroesse, kRegDword, Dword(16)},
    {kTestKey, "", kRegSz, Text("A")},
};

TEST(RegistryEditorExportTest, AChangeWritesOurFormAndKeepsEveryOtherValueExactly) {
    const std::string smallExport =
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat]\n"
        "\"Name\"=\"\xc3\xa9t\xc3\xa9\"\n"
        "\"FontColor\"=dword:00000010\n";
    const std::vector<Value> smallExportValues = {{kChat, "Name", kRegSz, Text("\xc3\xa9t\xc3\xa9")},
                                                  {kChat, "FontColor", kRegDword, Dword(16)}};
    struct Case {
        const char* what;
        std::string file;
        std::vector<Value> values;
    };
    const Case cases[] = {
        {"UTF-16LE with its mark and CRLF, as the editor writes it", Utf16LeWithMark(kRealExport), kRealExportValues},
        {"the same text in UTF-8 with its mark", "\xEF\xBB\xBF" + Utf8(kRealExport), kRealExportValues},
        {"UTF-8 without a mark, LF", smallExport, smallExportValues},
        {"no FontColor yet: the change adds it",
         Utf16LeWithMark(u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                         u"\"Keep\"=hex(2):41,00,00,00\r\n"),
         {{"Software\\Other", "Keep", kRegExpandSz, Text("A")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreFile store(c.file);
        ASSERT_EQ(store.SetFontColour(0xff0000), kErrorSuccess);
        // What a caller reads back of a string is its UTF-8 text.
        for (const Value& value : c.values) {
            if (value.name == "FontColor") continue;
            RegHandle key = 0;
            ASSERT_EQ(store.store.OpenKey(kHkeyCurrentUser, value.key, kKeyRead, key), kErrorSuccess) << value.key;
            std::uint32_t type = 0;
            std::vector<std::uint8_t> data(value.data.size() + 1);
            auto size = static_cast<std::uint32_t>(data.size());
            ASSERT_EQ(store.store.QueryValue(key, value.name, type, data.data(), size), kErrorSuccess) << value.name;
            data.resize(size);
            EXPECT_EQ(type, value.type) << value.name;
            EXPECT_EQ(data, value.data) << value.name;
            store.store.CloseKey(key);
        }
        const std::string written = ReadFile(store.file);
        EXPECT_TRUE(written.starts_with("REGEDIT4\n")) << written;
        std::vector<Value> expected = c.values;
        bool found = false;
        for (Value& value : expected) {
            if (value.key == kChat && value.name == "FontColor") {
                value.data = Dword(0xff0000);
                found = true;
            }
        }
        if (!found) expected.push_back({kChat, "FontColor", kRegDword, Dword(0xff0000)});
        EXPECT_EQ(ValuesOf(written), Sorted(expected));
    }
}

TEST(RegistryEditorExportTest, CommentsAndKeysWithoutValuesSurviveTheRewrite) {
    StoreFile store(Utf16LeWithMark(kRealExport));
    ASSERT_EQ(store.SetFontColour(0xff0000), kErrorSuccess);
    const std::string written = ReadFile(store.file);
    EXPECT_NE(written.find("\n; kept by hand\n[HKEY_CURRENT_USER\\Software\\Zelquor Test\\Gr"), std::string::npos)
        << written;
    EXPECT_NE(written.find("\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone]\n"), std::string::npos)
        << written;
}

TEST(RegistryEditorExportTest, ADamagedExportIsRefusedAndLeftAsItIs) {
    const std::u16string header = u"Windows Registry Editor Version 5.00\r\n\r\n";
    const std::u16string chat = u"[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat]\r\n";
    struct Case {
        const char* what;
        std::string file;
        RegResult result;
    };
    const Case cases[] = {
        {"a value before the first key", Utf16LeWithMark(header + u"\"FontColor\"=dword:00000010\r\n" + chat),
         kErrorBadDatabase},
        {"a dword of seven digits", Utf16LeWithMark(header + chat + u"\"FontColor\"=dword:0000010\r\n"),
         kErrorBadDatabase},
        {"hex data continued past the end", Utf16LeWithMark(header + chat + u"\"B\"=hex:01,\\\r\n"), kErrorBadDatabase},
        {"a key outside HKEY_CURRENT_USER", Utf16LeWithMark(header + u"[HKEY_LOCAL_MACHINE\\Software]\r\n"),
         kErrorBadDatabase},
        {"a line of no known shape", Utf16LeWithMark(header + chat + u"FontColor=16\r\n"), kErrorBadDatabase},
        {"an escape the editor does not write", Utf16LeWithMark(header + chat + u"\"N\"=\"a\\tb\"\r\n"),
         kErrorBadDatabase},
        {"a key name longer than the registry takes",
         Utf16LeWithMark(header + u"[HKEY_CURRENT_USER\\" + std::u16string(256, u'k') + u"]\r\n"), kErrorBadDatabase},
        {"UTF-16 cut in the middle of a character", Utf16LeWithMark(header + chat) + "\x41", kErrorBadDatabase},
        {"UTF-8 text with a byte that is not UTF-8",
         "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Chat]\n\"N\"=\"\xe9\"\n", kErrorBadDatabase},
        // Well-formed, but its text has no exact UTF-8 form: not damaged, and still not rewritten.
        {"a string holding an unpaired surrogate",
         Utf16LeWithMark(header + chat + u"\"FontColor\"=dword:00000010\r\n\"N\"=hex(1):00,d8,41,00,00,00\r\n"),
         kErrorStoreOtherForm},
        {"string data of an odd number of bytes",
         Utf16LeWithMark(header + chat + u"\"FontColor\"=dword:00000010\r\n\"N\"=hex(2):41,00,00\r\n"),
         kErrorStoreOtherForm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreFile store(c.file);
        EXPECT_EQ(store.SetFontColour(0xff), c.result);
        std::uint32_t type = 0, size = 4;
        std::uint8_t data[4];
        EXPECT_EQ(store.store.QueryValue(kHkeyCurrentUser, "FontColor", type, data, size), c.result);
        EXPECT_EQ(ReadFile(store.file), c.file);
    }
}

}  // namespace
}  // namespace zelquor::store
