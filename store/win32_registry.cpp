#include "store/win32_registry.h"

#include <windows.h>
// windows.h maps this name to its ANSI call; here it names our interface's operation.
#undef ExpandEnvironmentStrings

#include <cctype>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "store/registry_rules.h"
#include "text/utf.h"

namespace zelquor::store {

namespace {

// A key or value name; the registry's wide calls end a name at its first NUL, so one holding a
// NUL would silently name another.
bool ToWideName(std::string_view utf8, std::wstring& wide) {
    return utf8.find('\0') == std::string_view::npos && text::Utf8ToWideStrict(utf8, wide);
}

// What the registry and the system answer in UTF-16 reaches the caller as UTF-8, an unpaired
// surrogate as U+FFFD: a value another program stored is read, not refused.
std::string ToUtf8(const wchar_t* wide, std::size_t count) {
    return text::WideToUtf8Replacing(std::wstring_view(wide, count));
}

RegResult AsResult(LSTATUS status) { return static_cast<RegResult>(status); }

class WindowsRegistry : public RegistryApi {
public:
    ~WindowsRegistry() override {
        for (const auto& [handle, key] : opened_) ::RegCloseKey(key);
    }

    RegResult CreateKey(RegHandle parent, std::string_view subKey, std::uint32_t access, RegHandle& result,
                        std::uint32_t* disposition) override {
        HKEY parentKey;
        if (RegResult r = Resolve(parent, parentKey); r != kErrorSuccess) return r;
        std::wstring name;
        if (!ToWideName(subKey, name)) return kErrorInvalidParameter;
        HKEY key = nullptr;
        DWORD created = 0;
        const LSTATUS status = ::RegCreateKeyExW(parentKey, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                                 nullptr, &key, &created);
        if (status != ERROR_SUCCESS) return AsResult(status);
        if (disposition) *disposition = created;
        result = opened_.Add(key);
        return kErrorSuccess;
    }

    RegResult OpenKey(RegHandle parent, std::string_view subKey, std::uint32_t access, RegHandle& result) override {
        HKEY parentKey;
        if (RegResult r = Resolve(parent, parentKey); r != kErrorSuccess) return r;
        std::wstring name;
        if (!ToWideName(subKey, name)) return kErrorInvalidParameter;
        HKEY key = nullptr;
        const LSTATUS status = ::RegOpenKeyExW(parentKey, name.c_str(), 0, access, &key);
        if (status != ERROR_SUCCESS) return AsResult(status);
        result = opened_.Add(key);
        return kErrorSuccess;
    }

    RegResult QueryValue(RegHandle handle, std::string_view valueName, std::uint32_t& type, std::uint8_t* data,
                         std::uint32_t& size) override {
        HKEY key;
        if (RegResult r = Lookup(handle, key); r != kErrorSuccess) return r;
        std::wstring name;
        if (!ToWideName(valueName, name)) return kErrorInvalidParameter;

        // The whole value first: string data change size on their way to UTF-8, so the caller's
        // buffer size says nothing about what the registry needs.
        DWORD storedType = 0;
        std::vector<BYTE> stored;
        DWORD storedSize = 0;
        LSTATUS status = ::RegQueryValueExW(key, name.c_str(), nullptr, &storedType, nullptr, &storedSize);
        for (int attempt = 0; status == ERROR_SUCCESS || status == ERROR_MORE_DATA; ++attempt) {
            if (attempt == 8) return kErrorMoreData;  // the value keeps growing under us
            stored.resize(storedSize);
            status = ::RegQueryValueExW(key, name.c_str(), nullptr, &storedType, stored.data(), &storedSize);
            if (status == ERROR_SUCCESS) break;
        }
        if (status != ERROR_SUCCESS) return AsResult(status);
        stored.resize(storedSize);

        std::string text;
        const BYTE* answer = stored.data();
        std::size_t answerSize = stored.size();
        if (IsStringType(storedType)) {
            // An odd last byte is not a character; it is left out, as the registry's own
            // conversion does.
            std::wstring wide(stored.size() / sizeof(wchar_t), L'\0');
            if (!wide.empty()) std::memcpy(wide.data(), stored.data(), wide.size() * sizeof(wchar_t));
            text = ToUtf8(wide.data(), wide.size());
            answer = reinterpret_cast<const BYTE*>(text.data());
            answerSize = text.size();
        }
        return AnswerQuery(storedType, answer, answerSize, type, data, size);
    }

    RegResult SetValue(RegHandle handle, std::string_view valueName, std::uint32_t type, const std::uint8_t* data,
                       std::uint32_t size) override {
        HKEY key;
        if (RegResult r = Lookup(handle, key); r != kErrorSuccess) return r;
        std::wstring name;
        if (!ToWideName(valueName, name)) return kErrorInvalidParameter;
        if (!data && size > 0) return kErrorInvalidParameter;

        if (!IsStringType(type)) {
            return AsResult(::RegSetValueExW(key, name.c_str(), 0, type, data, size));
        }
        size = CountedSize(type, data, size);
        std::wstring wide;
        if (!text::Utf8ToWideStrict(std::string_view(reinterpret_cast<const char*>(data), size), wide)) {
            return kErrorInvalidParameter;
        }
        const std::size_t bytes = wide.size() * sizeof(wchar_t);
        if (bytes > std::numeric_limits<DWORD>::max()) return kErrorInvalidParameter;
        // The wide call, too, counts a zero that directly follows the data; what follows here is
        // never one, so exactly the converted text is stored.
        wide.push_back(L'\x1');
        return AsResult(::RegSetValueExW(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(wide.data()),
                                         static_cast<DWORD>(bytes)));
    }

    RegResult DeleteValue(RegHandle handle, std::string_view valueName) override {
        HKEY key;
        if (RegResult r = Lookup(handle, key); r != kErrorSuccess) return r;
        std::wstring name;
        if (!ToWideName(valueName, name)) return kErrorInvalidParameter;
        return AsResult(::RegDeleteValueW(key, name.c_str()));
    }

    RegResult CloseKey(RegHandle handle) override {
        const HKEY* key = opened_.Find(handle);
        if (!key) return kErrorInvalidHandle;
        const LSTATUS status = ::RegCloseKey(*key);
        opened_.Remove(handle);
        return AsResult(status);
    }

    std::uint32_t ExpandEnvironmentStrings(std::string_view source, char* destination,
                                           std::uint32_t destinationSize) override {
        std::wstring wide;
        if (!text::Utf8ToWideStrict(source, wide)) return 0;
        // The call reads its source up to the first NUL, as the registry's readers do.
        const DWORD needed = ::ExpandEnvironmentStringsW(wide.c_str(), nullptr, 0);
        if (needed == 0) return 0;
        std::wstring expanded(needed, L'\0');
        const DWORD written = ::ExpandEnvironmentStringsW(wide.c_str(), expanded.data(), needed);
        if (written == 0 || written > needed) return 0;
        return AnswerExpansion(ToUtf8(expanded.data(), written - 1), destination, destinationSize);
    }

private:
    RegResult Resolve(RegHandle parent, HKEY& key) const {
        if (parent == kHkeyCurrentUser) {
            key = HKEY_CURRENT_USER;
            return kErrorSuccess;
        }
        return Lookup(parent, key);
    }

    RegResult Lookup(RegHandle handle, HKEY& key) const {
        const HKEY* found = opened_.Find(handle);
        if (!found) return kErrorInvalidHandle;
        key = *found;
        return kErrorSuccess;
    }

    // The registry's handles are pointers: callers get our 32-bit numbers for them.
    OpenKeys<HKEY> opened_;
};

// The system's own words for a result code, in the user's language, without the closing period
// and line break (the message box adds its own).
std::string SystemMessage(RegResult code) {
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? ToUtf8(text, length) : std::string();
    if (text) ::LocalFree(text);
    while (!message.empty() && (message.back() == '.' || std::isspace(static_cast<unsigned char>(message.back()))))
        message.pop_back();
    if (message.empty()) message = "The registry answered error " + std::to_string(code);
    return message;
}

// The registry calls, and the system's words for the last one that failed.
class ExplainedWindowsRegistry final : public RegistryApi {
public:
    RegResult CreateKey(RegHandle parent, std::string_view subKey, std::uint32_t access, RegHandle& result,
                        std::uint32_t* disposition) override {
        return Seen(calls_.CreateKey(parent, subKey, access, result, disposition));
    }
    RegResult OpenKey(RegHandle parent, std::string_view subKey, std::uint32_t access, RegHandle& result) override {
        return Seen(calls_.OpenKey(parent, subKey, access, result));
    }
    RegResult QueryValue(RegHandle key, std::string_view valueName, std::uint32_t& type, std::uint8_t* data,
                         std::uint32_t& size) override {
        return Seen(calls_.QueryValue(key, valueName, type, data, size));
    }
    RegResult SetValue(RegHandle key, std::string_view valueName, std::uint32_t type, const std::uint8_t* data,
                       std::uint32_t size) override {
        return Seen(calls_.SetValue(key, valueName, type, data, size));
    }
    RegResult DeleteValue(RegHandle key, std::string_view valueName) override {
        return Seen(calls_.DeleteValue(key, valueName));
    }
    RegResult CloseKey(RegHandle key) override { return Seen(calls_.CloseKey(key)); }
    std::uint32_t ExpandEnvironmentStrings(std::string_view source, char* destination,
                                           std::uint32_t destinationSize) override {
        return calls_.ExpandEnvironmentStrings(source, destination, destinationSize);
    }
    std::string LastFailureText() const override { return lastFailure_ ? SystemMessage(lastFailure_) : ""; }

private:
    // A query's "more data" is an answer, not a failure.
    RegResult Seen(RegResult result) {
        if (result != kErrorSuccess && result != kErrorMoreData) lastFailure_ = result;
        return result;
    }

    WindowsRegistry calls_;
    RegResult lastFailure_ = kErrorSuccess;
};

}  // namespace

std::unique_ptr<RegistryApi> OpenWindowsRegistry() { return std::make_unique<ExplainedWindowsRegistry>(); }

}  // namespace zelquor::store
