// The store tables' store on Windows: the registry itself.

#include "store_under_test.h"

#include <windows.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "scratch_prefix.h"
#include "store/win32_registry.h"
#include "text/utf.h"

namespace zelquor::store::testing {

namespace {

const wchar_t kSoftware[] = L"Software";
const wchar_t kChatClientKey[] = L"Software\\Microsoft\\Internet Gaming Zone";

std::set<std::wstring> SubkeysOfSoftware() {
    std::set<std::wstring> names;
    HKEY software;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kSoftware, 0, KEY_READ, &software) != ERROR_SUCCESS) return names;
    std::vector<wchar_t> name(256);
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(name.size());
        if (::RegEnumKeyExW(software, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        names.emplace(name.data(), length);
    }
    ::RegCloseKey(software);
    return names;
}

void DeleteTree(const std::wstring& path) {
    windows_tests::RequireTheRunsScratchPrefix();
    const LSTATUS status = ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        throw std::runtime_error("cannot delete a test key from the registry");
    }
    ::RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
}

class RegistryUnderTest : public StoreUnderTest {
public:
    explicit RegistryUnderTest(const std::map<std::string, std::string>& variables) : keptKeys_(SubkeysOfSoftware()) {
        for (const auto& [name, value] : variables) {
            ::SetEnvironmentVariableW(text::Utf8ToWideReplacing(name).c_str(),
                                      text::Utf8ToWideReplacing(value).c_str());
            variables_.push_back(text::Utf8ToWideReplacing(name));
        }
        Clear();
    }

    ~RegistryUnderTest() override {
        try {
            Clear();
        } catch (...) {
        }
        for (const std::wstring& name : variables_) ::SetEnvironmentVariableW(name.c_str(), nullptr);
    }

    std::unique_ptr<RegistryApi> Open() override { return OpenWindowsRegistry(); }

    // Every key below Software that was not there when the store was made, and the chat
    // client's key, which the prefix never holds of itself.
    void Clear() override {
        for (const std::wstring& name : SubkeysOfSoftware()) {
            if (!keptKeys_.count(name)) DeleteTree(std::wstring(kSoftware) + L"\\" + name);
        }
        DeleteTree(kChatClientKey);
    }

    const std::filesystem::path* File() const override { return nullptr; }

private:
    std::set<std::wstring> keptKeys_;
    std::vector<std::wstring> variables_;
};

}  // namespace

std::unique_ptr<StoreUnderTest> MakeStoreUnderTest(const std::map<std::string, std::string>& variables) {
    return std::make_unique<RegistryUnderTest>(variables);
}

}  // namespace zelquor::store::testing
