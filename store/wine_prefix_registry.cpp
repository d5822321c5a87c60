#include "store/wine_prefix_registry.h"

#include <cstring>
#include <optional>
#include <vector>

#include "store/env_expand.h"
#include "store/key_path.h"
#include "store/posix_wine.h"
#include "store/reg_tree.h"
#include "store/registry_rules.h"
#include "store/wine_registry_file.h"
#include "text/utf.h"

namespace zelquor::store {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxUserRegistryBytes = 256u * 1024 * 1024;

// Text that crosses Wine's command line unchanged whatever the locale: Wine decodes its
// arguments in the Unix locale's code page.
bool CrossesCommandLine(std::string_view text) {
    for (char c : text) {
        if (c < ' ' || c > '~' || c == '"') return false;
    }
    return true;
}

std::string WinePath(const fs::path& file) {
    std::string path = "\\\\?\\unix" + file.string();
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// Wine's words, for a message box: its lines joined, bytes that are not UTF-8 (Wine's console
// code page) made '?', and kept short.
std::string Tidy(const std::string& output) {
    std::string text;
    bool pendingBreak = false;
    for (char c : output) {
        if (c == '\r' || c == '\n') {
            pendingBreak = !text.empty();
            continue;
        }
        if (pendingBreak) {
            text += ' ';
            pendingBreak = false;
        }
        text += c;
    }
    std::string clean;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xC0) length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (lead < 0x80 || (i + length <= text.size() && text::IsUtf8(std::string_view(text).substr(i, length)))) {
            clean.append(text, i, lead < 0x80 ? 1 : length);
            i += lead < 0x80 ? 1 : length;
        } else {
            clean += '?';
            ++i;
        }
    }
    constexpr std::size_t kMost = 400;
    if (clean.size() > kMost) clean = clean.substr(0, kMost) + "...";
    return clean;
}

struct KeyValues {
    std::vector<RegValue> values;
    const RegValue* Find(std::string_view name) const {
        const std::string folded = FoldName(name);
        for (const RegValue& value : values) {
            if (FoldName(value.name) == folded) return &value;
        }
        return nullptr;
    }
};

class WinePrefixRegistry : public RegistryApi {
public:
    explicit WinePrefixRegistry(WinePrefixStoreOptions options) : options_(std::move(options)) {
        if (options_.wine.empty()) options_.wine = "wine";
    }

    RegResult CreateKey(RegHandle parent, std::string_view subKey, std::uint32_t access, RegHandle& result,
                        std::uint32_t* disposition) override {
        std::vector<std::string> path;
        if (RegResult r = Resolve(parent, subKey, path); r != kErrorSuccess) return Failed(r);
        if (RegResult r = UsablePrefix(); r != kErrorSuccess) return r;
        // This call creates nothing: the run that stores the first value creates the key too (or
        // the close does, with nothing stored), so it answers what a key that exists answers and
        // costs no run of Wine.
        if (disposition) *disposition = 2;
        result = opened_.Add(Opened{std::move(path), access, true, std::nullopt});
        return kErrorSuccess;
    }

    RegResult OpenKey(RegHandle parent, std::string_view subKey, std::uint32_t access, RegHandle& result) override {
        std::vector<std::string> path;
        if (RegResult r = Resolve(parent, subKey, path); r != kErrorSuccess) return Failed(r);
        if (RegResult r = CreatePendingKeys(); r != kErrorSuccess) return r;
        std::optional<KeyValues> key;
        if (RegResult r = ReadKey(path, key); r != kErrorSuccess) return r;
        if (!key) return Failed(kErrorFileNotFound);
        result = opened_.Add(Opened{std::move(path), access, false, std::move(key)});
        return kErrorSuccess;
    }

    RegResult QueryValue(RegHandle handle, std::string_view valueName, std::uint32_t& type, std::uint8_t* data,
                         std::uint32_t& size) override {
        Opened* opened = Lookup(handle);
        if (!opened) return Failed(kErrorInvalidHandle);
        if (RegResult r = CheckValueName(valueName); r != kErrorSuccess) return Failed(r);
        if (!opened->snapshot) {
            if (RegResult r = CreatePendingKeys(); r != kErrorSuccess) return r;
            std::optional<KeyValues> key;
            if (RegResult r = ReadKey(opened->path, key); r != kErrorSuccess) return r;
            if (!key) return Failed(kErrorKeyDeleted);
            opened->snapshot = std::move(key);
        }
        const RegValue* value = opened->snapshot->Find(valueName);
        if (!value) return Failed(kErrorFileNotFound);

        std::string text;
        const std::uint8_t* answer = value->data.data();
        std::size_t answerSize = value->data.size();
        if (IsStringType(value->type)) {
            text = text::Utf16ToUtf8Replacing(text::FromUtf16LeBytes(value->data.data(), value->data.size()));
            answer = reinterpret_cast<const std::uint8_t*>(text.data());
            answerSize = text.size();
        }
        const RegResult r = AnswerQuery(value->type, answer, answerSize, type, data, size);
        // The next read through this handle asks the prefix again.
        if (r == kErrorSuccess && data) opened->snapshot.reset();
        return r;
    }

    RegResult SetValue(RegHandle handle, std::string_view valueName, std::uint32_t type, const std::uint8_t* data,
                       std::uint32_t size) override {
        Opened* opened = Lookup(handle);
        if (!opened) return Failed(kErrorInvalidHandle);
        if (RegResult r = CheckValueName(valueName); r != kErrorSuccess) return Failed(r);
        if (!text::IsUtf8(valueName)) return Failed(kErrorInvalidParameter);
        if (!data && size > 0) return Failed(kErrorInvalidParameter);

        ImportValue value{std::string(valueName), false, type, {}};
        size = CountedSize(type, data, size);
        if (IsStringType(type)) {
            std::u16string wide;
            if (!text::Utf8ToUtf16Strict(std::string_view(reinterpret_cast<const char*>(data), size), wide)) {
                return Failed(kErrorInvalidParameter);
            }
            value.data = text::ToUtf16LeBytes(wide);
        } else if (size > 0) {
            value.data.assign(data, data + size);
        }
        if (RegResult r = Import(opened, &value); r != kErrorSuccess) return r;
        if (opened->snapshot) opened->snapshot.reset();
        return kErrorSuccess;
    }

    RegResult DeleteValue(RegHandle handle, std::string_view valueName) override {
        Opened* opened = Lookup(handle);
        if (!opened) return Failed(kErrorInvalidHandle);
        if (RegResult r = CheckValueName(valueName); r != kErrorSuccess) return Failed(r);
        if (!text::IsUtf8(valueName)) return Failed(kErrorInvalidParameter);
        // reg import deletes a value that is not there without a word, and a key it has to
        // create for the deletion stays: look first.
        if (RegResult r = CreatePendingKeys(); r != kErrorSuccess) return r;
        std::optional<KeyValues> key;
        if (RegResult r = ReadKey(opened->path, key); r != kErrorSuccess) return r;
        if (!key) return Failed(kErrorKeyDeleted);
        if (!key->Find(valueName)) return Failed(kErrorFileNotFound);
        ImportValue removal{std::string(valueName), true, 0, {}};
        if (RegResult r = Import(opened, &removal); r != kErrorSuccess) return r;
        opened->snapshot.reset();
        return kErrorSuccess;
    }

    RegResult CloseKey(RegHandle handle) override {
        Opened* opened = opened_.Find(handle);
        if (!opened) return Failed(kErrorInvalidHandle);
        RegResult result = kErrorSuccess;
        if (opened->pendingCreate) result = Import(opened, nullptr);
        opened_.Remove(handle);
        return result;
    }

    std::uint32_t ExpandEnvironmentStrings(std::string_view source, char* destination,
                                           std::uint32_t destinationSize) override {
        return AnswerExpansion(ExpandEnvironmentReferences(source, LookUpProcessEnvironment), destination,
                               destinationSize);
    }

    std::string Location() const override { return "Wine prefix " + options_.prefix.string(); }
    std::string LastFailureText() const override { return lastFailureText_; }
    bool CallsMayWait() const override { return true; }

private:
    struct Opened {
        std::vector<std::string> path;
        std::uint32_t access = 0;
        bool pendingCreate = false;
        std::optional<KeyValues> snapshot;
    };

    RegResult Failed(RegResult code, std::string text = {}) {
        lastFailureText_ = std::move(text);
        return code;
    }

    Opened* Lookup(RegHandle handle) { return opened_.Find(handle); }

    RegResult Resolve(RegHandle parent, std::string_view subKey, std::vector<std::string>& path) {
        if (parent == kHkeyCurrentUser) {
            path.clear();
        } else if (const Opened* opened = Lookup(parent)) {
            path = opened->path;
        } else {
            return kErrorInvalidHandle;
        }
        std::vector<std::string> components;
        if (RegResult r = SplitKeyPath(subKey, components); r != kErrorSuccess) return r;
        for (std::string& component : components) {
            // A key name is one line of the file reg import reads.
            if (component.find('\r') != std::string::npos || !text::IsUtf8(component)) {
                return kErrorInvalidParameter;
            }
            path.push_back(std::move(component));
        }
        if (path.size() > kMaxKeyDepth) return kErrorInvalidParameter;
        return kErrorSuccess;
    }

    RegResult UsablePrefix() {
        const std::string where = options_.prefix.string();
        switch (CheckPrefix(options_.prefix)) {
        case PrefixState::Prefix: return kErrorSuccess;
        case PrefixState::NotAbsolute:
            if (where.empty()) return Failed(kErrorPathNotFound, "No Wine prefix folder was given");
            return Failed(kErrorPathNotFound, "The Wine prefix is not an absolute path, and Wine takes no other");
        case PrefixState::Missing: return Failed(kErrorPathNotFound, "The Wine prefix does not exist");
        case PrefixState::NotFolder: return Failed(kErrorBadFileType, "The Wine prefix is not a folder");
        case PrefixState::NotOwned: return Failed(kErrorAccessDenied, "The Wine prefix belongs to another user");
        case PrefixState::NotPrefix:
            return Failed(kErrorBadFileType, "The folder is not a Wine prefix (it holds no Wine registry)");
        }
        return kErrorSuccess;
    }

    // One run of Wine's reg tool in the prefix; answers success only when reg says it did its
    // work: exit status 0 and, for an import, not a word on stdout (reg import reports a key it
    // could not make there and still ends with 0). What goes to stderr is Wine's own (a prefix
    // updated after a Wine upgrade, a library's complaint) and is no refusal of reg's. notFound
    // is set, where given, when reg ended with 1 after one message of its own and wrote no file:
    // the way reg export says that the key is not there.
    RegResult RunReg(const std::vector<std::string>& arguments, const WorkFolder& folder, bool quietOnSuccess,
                     bool* notFound = nullptr, const fs::path* expectedFile = nullptr) {
        std::vector<std::string> argv{options_.wine, "reg"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const ProgramRun run = RunProgram(argv, {{"WINEPREFIX", options_.prefix.string()}, {"WINEDEBUG", "-all"}},
                                          folder.Path(), options_.bound);
        switch (run.outcome) {
        case ProgramRun::Outcome::NotStarted: {
            if (options_.wine == "wine" && run.startError == ENOENT) {
                return Failed(kErrorFileNotFound, "Wine is not installed (there is no \"wine\" program on PATH)");
            }
            return Failed(kErrorFileNotFound, "Wine (\"" + options_.wine +
                                                  "\", named by WINE) cannot be run: " + std::strerror(run.startError));
        }
        case ProgramRun::Outcome::TimedOut: {
            const auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(options_.bound).count();
            char text[160];
            std::snprintf(text, sizeof text, "Wine did not answer within %g seconds and was stopped", seconds);
            return Failed(kErrorTimeout, text);
        }
        case ProgramRun::Outcome::Exited: break;
        }
        const std::string said = Tidy(run.output);
        if (run.exitCode == 0 && (!quietOnSuccess || said.empty())) return kErrorSuccess;
        const std::size_t lineEnd = run.output.find('\n');
        const bool oneLine = lineEnd == std::string::npos || lineEnd + 1 == run.output.size();
        if (notFound && run.exitCode == 1 && expectedFile && !fs::exists(*expectedFile) && said.starts_with("reg: ") &&
            oneLine) {
            *notFound = true;
            return kErrorSuccess;
        }
        const std::string complained = Tidy(run.errors);
        std::string text = "Wine's reg tool failed";
        if (run.exitCode != 0) text += " (exit status " + std::to_string(run.exitCode) + ")";
        if (said.empty() && complained.empty()) {
            text += " without saying why";
        } else {
            text += ": " + said + (said.empty() || complained.empty() ? "" : " ") + complained;
        }
        return Failed(kErrorRegistryIoFailed, text);
    }

    // The key at path as a program in the prefix would read it now; no key when there is none.
    RegResult ReadKey(const std::vector<std::string>& path, std::optional<KeyValues>& key) {
        key.reset();
        if (RegResult r = UsablePrefix(); r != kErrorSuccess) return r;
        RegTree tree;
        if (!WineServerRuns(options_.prefix)) {
            const fs::path userReg = options_.prefix / "user.reg";
            std::error_code error;
            if (!fs::exists(userReg, error)) return kErrorSuccess;  // a prefix Wine has not yet filled
            if (fs::file_size(userReg, error) > kMaxUserRegistryBytes) {
                return Failed(kErrorFileTooLarge, "The prefix's user.reg is too large to read");
            }
            bool ok = false;
            const std::string text = ReadWholeFile(userReg, ok);
            if (!ok) return Failed(kErrorRegistryIoFailed, "The prefix's user.reg cannot be read");
            std::string why;
            if (!ParseWineUserRegistry(text, tree, &why)) {
                return Failed(kErrorBadDatabase, "The prefix's user.reg cannot be parsed (" + why + ")");
            }
            return Found(tree, path, key);
        }

        // Only names that cross Wine's command line unchanged go there: export the deepest such
        // key on the path and find the rest in what Wine writes.
        std::size_t exported = 0;
        while (exported < path.size() && CrossesCommandLine(path[exported])) ++exported;
        std::string name = "HKEY_CURRENT_USER";
        for (std::size_t i = 0; i < exported; ++i) name += "\\" + path[i];
        WorkFolder folder;
        if (!folder.Made()) {
            return Failed(kErrorRegistryIoFailed, std::string("No private folder for Wine's files could be made: ") +
                                                      std::strerror(folder.Error()));
        }
        const fs::path file = folder.Path() / "export.reg";
        bool notFound = false;
        if (RegResult r = RunReg({"export", name, WinePath(file), "/y"}, folder, false, &notFound, &file);
            r != kErrorSuccess) {
            return r;
        }
        if (notFound) return kErrorSuccess;
        bool ok = false;
        const std::string bytes = ReadWholeFile(file, ok);
        std::string why;
        if (!ok || !ParseRegExport(bytes, tree, ExportText::AsWine, &why)) {
            return Failed(kErrorBadDatabase, "What Wine's reg tool exported cannot be parsed (" + why + ")");
        }
        return Found(tree, path, key);
    }

    static RegResult Found(const RegTree& tree, const std::vector<std::string>& path, std::optional<KeyValues>& key) {
        const RegKey* found = tree.Find(path);
        if (!found) return kErrorSuccess;
        key.emplace();
        for (const RegValue& value : found->Values())
            key->values.push_back(RegValue{value.name, value.type, value.data});
        return kErrorSuccess;
    }

    // One run of reg import: creates the keys still pending and, when given, sets or deletes one
    // value of the key opened at target.
    RegResult Import(Opened* target, const ImportValue* value) {
        if (RegResult r = UsablePrefix(); r != kErrorSuccess) return r;
        std::vector<Opened*> creating;
        std::vector<std::vector<std::string>> keys;
        for (auto& [handle, opened] : opened_) {
            if (opened.pendingCreate && &opened != target) {
                creating.push_back(&opened);
                keys.push_back(opened.path);
            }
        }
        creating.push_back(target);
        keys.push_back(target->path);

        WorkFolder folder;
        if (!folder.Made()) {
            return Failed(kErrorRegistryIoFailed, std::string("No private folder for Wine's files could be made: ") +
                                                      std::strerror(folder.Error()));
        }
        const fs::path file = folder.Path() / "import.reg";
        {
            std::FILE* out = std::fopen(file.c_str(), "wb");
            const std::string content = WriteWineRegImport(keys, value);
            const bool written = out && std::fwrite(content.data(), 1, content.size(), out) == content.size();
            if (out && std::fclose(out) != 0)
                return Failed(kErrorRegistryIoFailed, "The file for Wine could not be written");
            if (!written) return Failed(kErrorRegistryIoFailed, "The file for Wine could not be written");
        }
        // Tried once: after a failure, what Wine made of the keys is Wine's to say, and a close
        // must not wait on Wine a second time.
        for (Opened* opened : creating) opened->pendingCreate = false;
        return RunReg({"import", WinePath(file)}, folder, true);
    }

    RegResult CreatePendingKeys() {
        for (auto& [handle, opened] : opened_) {
            if (opened.pendingCreate) return Import(&opened, nullptr);
        }
        return kErrorSuccess;
    }

    WinePrefixStoreOptions options_;
    OpenKeys<Opened> opened_;
    std::string lastFailureText_;
};

}  // namespace

std::unique_ptr<RegistryApi> OpenWinePrefixRegistry(WinePrefixStoreOptions options) {
    return std::make_unique<WinePrefixRegistry>(std::move(options));
}

}  // namespace zelquor::store
