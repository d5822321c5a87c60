#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/registry_api.h"

namespace zelquor::store::testing {

// A fresh directory under the system's temporary directory, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& content);

enum class Call { CreateKey, OpenKey, QueryValue, SetValue, DeleteValue, CloseKey, Expand };

// Passes every call to another RegistryApi, counts the calls, checks that each handle it handed
// out is closed exactly once, and can make chosen calls fail with a chosen code.
class RecordingRegistry : public RegistryApi {
public:
    explicit RecordingRegistry(RegistryApi& inner) : inner_(inner) {}

    void FailWith(Call call, RegResult code) { failures_[call] = code; }

    int Count(Call call) const {
        auto it = counts_.find(call);
        return it == counts_.end() ? 0 : it->second;
    }
    std::size_t OpenHandles() const { return open_.size(); }
    int BadCloses() const { return badCloses_; }
    const std::vector<std::uint32_t>& QueryBufferSizes() const { return querySizes_; }

    RegResult CreateKey(RegHandle parent, std::string_view subKey, std::uint32_t access, RegHandle& result,
                        std::uint32_t* disposition) override;
    RegResult OpenKey(RegHandle parent, std::string_view subKey, std::uint32_t access, RegHandle& result) override;
    RegResult QueryValue(RegHandle key, std::string_view valueName, std::uint32_t& type, std::uint8_t* data,
                         std::uint32_t& size) override;
    RegResult SetValue(RegHandle key, std::string_view valueName, std::uint32_t type, const std::uint8_t* data,
                       std::uint32_t size) override;
    RegResult DeleteValue(RegHandle key, std::string_view valueName) override;
    RegResult CloseKey(RegHandle key) override;
    std::uint32_t ExpandEnvironmentStrings(std::string_view source, char* destination,
                                           std::uint32_t destinationSize) override;

private:
    bool Fails(Call call, RegResult& code);

    RegistryApi& inner_;
    std::map<Call, RegResult> failures_;
    std::map<Call, int> counts_;
    std::set<RegHandle> open_;
    int badCloses_ = 0;
    std::vector<std::uint32_t> querySizes_;
};

}  // namespace zelquor::store::testing
