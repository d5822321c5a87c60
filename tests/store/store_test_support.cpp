#include "store_test_support.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace zelquor::store::testing {

TempDir::TempDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            std::filesystem::temp_directory_path() / ("zelquor-store-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace);
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const std::filesystem::path& file, const std::string& content) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

bool RecordingRegistry::Fails(Call call, RegResult& code) {
    ++counts_[call];
    auto it = failures_.find(call);
    if (it == failures_.end()) return false;
    code = it->second;
    return true;
}

RegResult RecordingRegistry::CreateKey(RegHandle parent, std::string_view subKey, std::uint32_t access,
                                       RegHandle& result, std::uint32_t* disposition) {
    RegResult code;
    if (Fails(Call::CreateKey, code)) return code;
    code = inner_.CreateKey(parent, subKey, access, result, disposition);
    if (code == kErrorSuccess) open_.insert(result);
    return code;
}

RegResult RecordingRegistry::OpenKey(RegHandle parent, std::string_view subKey, std::uint32_t access,
                                     RegHandle& result) {
    RegResult code;
    if (Fails(Call::OpenKey, code)) return code;
    code = inner_.OpenKey(parent, subKey, access, result);
    if (code == kErrorSuccess) open_.insert(result);
    return code;
}

RegResult RecordingRegistry::QueryValue(RegHandle key, std::string_view valueName, std::uint32_t& type,
                                        std::uint8_t* data, std::uint32_t& size) {
    querySizes_.push_back(size);
    RegResult code;
    if (Fails(Call::QueryValue, code)) return code;
    return inner_.QueryValue(key, valueName, type, data, size);
}

RegResult RecordingRegistry::SetValue(RegHandle key, std::string_view valueName, std::uint32_t type,
                                      const std::uint8_t* data, std::uint32_t size) {
    RegResult code;
    if (Fails(Call::SetValue, code)) return code;
    return inner_.SetValue(key, valueName, type, data, size);
}

RegResult RecordingRegistry::DeleteValue(RegHandle key, std::string_view valueName) {
    RegResult code;
    if (Fails(Call::DeleteValue, code)) return code;
    return inner_.DeleteValue(key, valueName);
}

RegResult RecordingRegistry::CloseKey(RegHandle key) {
    if (open_.erase(key) == 0) ++badCloses_;
    RegResult code;
    if (Fails(Call::CloseKey, code)) return code;
    return inner_.CloseKey(key);
}

std::uint32_t RecordingRegistry::ExpandEnvironmentStrings(std::string_view source, char* destination,
                                                          std::uint32_t destinationSize) {
    RegResult code;
    if (Fails(Call::Expand, code)) return 0;
    return inner_.ExpandEnvironmentStrings(source, destination, destinationSize);
}

}  // namespace zelquor::store::testing
