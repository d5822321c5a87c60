// The registry store's edge: UTF-8 on our side, UTF-16 in the registry, where other programs (the
// chat client, reg.exe) read and write the same values.

#include "store/win32_registry.h"

#include <gtest/gtest.h>

#include <windows.h>
#undef ExpandEnvironmentStrings

#include <cwctype>
#include <string>
#include <vector>

#include "scratch_prefix.h"
#include "store/cls_registry.h"

namespace zelquor::store {
namespace {

const wchar_t kKeyW[] = L"Software\\Zelquor Tests\\Win32";
const std::string kKey = "Software\\Zelquor Tests\\Win32";
constexpr std::int32_t kHkcu = static_cast<std::int32_t>(kHkeyCurrentUser);

class Win32RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { DeleteTestKeys(); }
    void TearDown() override { DeleteTestKeys(); }

    static void DeleteTestKeys() {
        windows_tests::RequireTheRunsScratchPrefix();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Zelquor Tests");
    }

    // What another program finds in the registry: the value's type and UTF-16 bytes.
    std::wstring StoredText(const wchar_t* name, DWORD& type) {
        std::vector<wchar_t> buffer(4096, L'\0');
        DWORD size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        if (::RegGetValueW(HKEY_CURRENT_USER, kKeyW, name, RRF_RT_ANY | RRF_NOEXPAND, &type, buffer.data(), &size) !=
            ERROR_SUCCESS) {
            return L"<none>";
        }
        return std::wstring(buffer.data(), size / sizeof(wchar_t));
    }

    void WriteAsAnotherProgram(const wchar_t* name, DWORD type, const std::wstring& text) {
        HKEY key;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kKeyW, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(::RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.data()),
                                   static_cast<DWORD>(text.size() * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        ::RegCloseKey(key);
    }

    bool KeyExists(const wchar_t* path) {
        HKEY key;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        ::RegCloseKey(key);
        return true;
    }

    std::unique_ptr<RegistryApi> api_ = OpenWindowsRegistry();
    clsRegistry registry_{std::shared_ptr<RegistryApi>(OpenWindowsRegistry())};
};

TEST_F(Win32RegistryTest, StringsCrossAsUtf8AndAreKeptAsUtf16) {
    struct Case {
        const char* utf8;
        const wchar_t* name;
        std::int32_t flag;
        DWORD type;
        std::wstring stored;  // the terminating NULs included
    };
    const Case cases[] = {
        {"gr\xC3\xBCn", L"Sz", 0, REG_SZ, std::wstring(L"gr\u00FCn\0", 5)},
        {"\xE6\x97\xA5\xF0\x9F\x98\x80", L"Expand", 1, REG_EXPAND_SZ, std::wstring(L"\u65E5\U0001F600\0", 4)},
        {"a\0\xC3\xA9", L"Multi", 2, REG_MULTI_SZ, std::wstring(L"a\0\u00E9\0\0", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const std::string text = c.flag == 2 ? std::string(c.utf8, 4) : std::string(c.utf8);
        std::int32_t valueType = 0;
        ASSERT_TRUE(registry_.SetRegistryValue(kHkcu, kKey, std::string(c.name, c.name + wcslen(c.name)),
                                               Variant::String(text), valueType, c.flag));
        DWORD type = 0;
        EXPECT_EQ(StoredText(c.name, type), c.stored);
        EXPECT_EQ(type, c.type);
    }
}

TEST_F(Win32RegistryTest, TextWrittenByAnotherProgramReadsBackAsUtf8) {
    // 600 characters of two UTF-8 bytes each: more than the first 1,024-byte query can take.
    const std::wstring longText = std::wstring(600, L'\u00E9') + L'\0';
    WriteAsAnotherProgram(L"Long", REG_SZ, longText);
    WriteAsAnotherProgram(L"Odd", REG_SZ, std::wstring(L"ok\xD800", 3) + L'\0');
    EXPECT_EQ(registry_.GetRegistryValue(kHkcu, kKey, "Long"), Variant::String([] {
                  std::string s;
                  for (int i = 0; i < 600; ++i) s += "\xC3\xA9";
                  return s;
              }()));
    EXPECT_EQ(registry_.GetRegistryValue(kHkcu, kKey, "Odd"), Variant::String("ok\xEF\xBF\xBD"))
        << "an unpaired surrogate reads as U+FFFD";

    RegHandle key;
    ASSERT_EQ(api_->OpenKey(kHkeyCurrentUser, kKey, kKeyRead, key), kErrorSuccess);
    std::uint32_t type = 0, size = 10;
    std::vector<std::uint8_t> small(size);
    EXPECT_EQ(api_->QueryValue(key, "Long", type, small.data(), size), kErrorMoreData);
    EXPECT_EQ(size, 1201u) << "the size needed is counted in UTF-8 bytes";
    EXPECT_EQ(type, kRegSz);
    api_->CloseKey(key);
}

TEST_F(Win32RegistryTest, NamesThatWouldNameSomethingElseAreRefused) {
    const std::string badNames[] = {std::string("Bad\xFF"), std::string("cut\0off", 7), std::string("\xC3")};
    std::uint8_t data[4] = {1, 0, 0, 0};
    RegHandle key;
    ASSERT_EQ(api_->CreateKey(kHkeyCurrentUser, kKey, kKeyAllAccessNoStandardRights, key, nullptr), kErrorSuccess);
    for (const std::string& name : badNames) {
        SCOPED_TRACE(::testing::PrintToString(name));
        EXPECT_EQ(api_->SetValue(key, name, kRegDword, data, 4), kErrorInvalidParameter);
        RegHandle sub;
        EXPECT_EQ(api_->CreateKey(key, name, kKeyAllAccessNoStandardRights, sub, nullptr), kErrorInvalidParameter);
        std::uint32_t type = 0, size = 0;
        EXPECT_EQ(api_->QueryValue(key, name, type, nullptr, size), kErrorInvalidParameter);
    }
    const std::uint8_t badText[] = {'x', 0xFF, 0};
    EXPECT_EQ(api_->SetValue(key, "Text", kRegSz, badText, 3), kErrorInvalidParameter);
    EXPECT_EQ(api_->CloseKey(key), kErrorSuccess);
    EXPECT_FALSE(KeyExists(L"Software\\Zelquor Tests\\Win32\\cut"));
    DWORD type = 0;
    EXPECT_EQ(StoredText(L"cut", type), L"<none>");
    EXPECT_EQ(StoredText(L"Text", type), L"<none>");
}

// The user reads why a store failed in the system's own words, never as a bare number.
TEST_F(Win32RegistryTest, AFailureIsExplainedInTheSystemsWords) {
    EXPECT_EQ(api_->LastFailureText(), "");
    RegHandle key = 0;
    ASSERT_EQ(api_->CreateKey(kHkeyCurrentUser, kKey, kKeyAllAccessNoStandardRights, key, nullptr), kErrorSuccess);
    ASSERT_EQ(api_->CloseKey(key), kErrorSuccess);
    ASSERT_EQ(api_->OpenKey(kHkeyCurrentUser, kKey, kKeyRead, key), kErrorSuccess);
    const std::uint8_t dword[4] = {1, 0, 0, 0};
    ASSERT_EQ(api_->SetValue(key, "FontColor", kRegDword, dword, 4), kErrorAccessDenied);
    EXPECT_EQ(api_->CloseKey(key), kErrorSuccess);  // a success after it does not hide it

    wchar_t* system = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, ERROR_ACCESS_DENIED, 0, reinterpret_cast<wchar_t*>(&system), 0, nullptr);
    ASSERT_GT(length, 0u);
    std::wstring words(system, length);
    ::LocalFree(system);
    while (!words.empty() && (words.back() == L'.' || iswspace(words.back()))) words.pop_back();
    const std::string text = api_->LastFailureText();
    EXPECT_EQ(std::wstring(text.begin(), text.end()), words) << text;
    EXPECT_EQ(text.find("store file"), std::string::npos);
}

TEST_F(Win32RegistryTest, HandlesAreOursAndCloseOnce) {
    RegHandle key;
    ASSERT_EQ(api_->CreateKey(kHkeyCurrentUser, kKey, kKeyAllAccessNoStandardRights, key, nullptr), kErrorSuccess);
    EXPECT_NE(key, kHkeyCurrentUser);
    EXPECT_EQ(api_->CloseKey(key), kErrorSuccess);
    EXPECT_EQ(api_->CloseKey(key), kErrorInvalidHandle);
    std::uint32_t type = 0, size = 0;
    EXPECT_EQ(api_->QueryValue(key, "V", type, nullptr, size), kErrorInvalidHandle);
    RegHandle other;
    EXPECT_EQ(api_->OpenKey(0x80000002u, "Software", kKeyRead, other), kErrorInvalidHandle)
        << "HKEY_CURRENT_USER is the one root served";
}

TEST_F(Win32RegistryTest, ExpandsFromTheProcessEnvironmentInUtf8) {
    ASSERT_TRUE(::SetEnvironmentVariableW(L"ZQ_PLACE", L"M\u00FCnchen"));
    std::int32_t valueType = 0;
    ASSERT_TRUE(
        registry_.SetRegistryValue(kHkcu, kKey, "Where", Variant::String("%ZQ_PLACE%\\%ZQ_UNSET%"), valueType, 1));
    EXPECT_EQ(registry_.GetRegistryValue(kHkcu, kKey, "Where"), Variant::String("M\xC3\xBCnchen\\%ZQ_UNSET%"));
    ::SetEnvironmentVariableW(L"ZQ_PLACE", nullptr);
}

}  // namespace
}  // namespace zelquor::store
