#pragma once

#include <memory>
#include <string>
#include <vector>

#include "store/env_expand.h"
#include "store/registry_api.h"
#include "store/registry_rules.h"
#include "store/tree_backing.h"

namespace zelquor::store {

// The registry calls served from a tree of keys. An open handle remembers its key's path and
// the access it was opened with; it stays valid until it is closed.
class TreeRegistry : public RegistryApi {
public:
    explicit TreeRegistry(std::unique_ptr<TreeBacking> backing, EnvLookup environment = LookUpProcessEnvironment);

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
    std::string Location() const override { return backing_->Location(); }

private:
    struct OpenedKey {
        std::vector<std::string> path;
        std::uint32_t access = 0;
    };

    const OpenedKey* Lookup(RegHandle key) const;
    RegResult Resolve(RegHandle parent, std::string_view subKey, std::vector<std::string>& path,
                      std::uint32_t& parentAccess) const;

    std::unique_ptr<TreeBacking> backing_;
    EnvLookup environment_;
    OpenKeys<OpenedKey> opened_;
};

}  // namespace zelquor::store
