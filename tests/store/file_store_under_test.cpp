#include "store_under_test.h"

#include "store/file_backing.h"
#include "store/tree_registry.h"
#include "store_test_support.h"

namespace zelquor::store::testing {

namespace {

class FileStoreUnderTest : public StoreUnderTest {
public:
    explicit FileStoreUnderTest(const std::map<std::string, std::string>& variables)
        : file_(dir_.Path() / "zelquor" / "registry.reg"), variables_(variables) {}

    std::unique_ptr<RegistryApi> Open() override {
        return std::make_unique<TreeRegistry>(std::make_unique<FileBacking>(file_),
                                              [this](std::string_view name) -> std::optional<std::string> {
                                                  auto it = variables_.find(std::string(name));
                                                  if (it == variables_.end()) return std::nullopt;
                                                  return it->second;
                                              });
    }

    void Clear() override { std::filesystem::remove(file_); }

    const std::filesystem::path* File() const override { return &file_; }

private:
    TempDir dir_;
    std::filesystem::path file_;
    std::map<std::string, std::string> variables_;
};

}  // namespace

std::unique_ptr<StoreUnderTest> MakeStoreUnderTest(const std::map<std::string, std::string>& variables) {
    return std::make_unique<FileStoreUnderTest>(variables);
}

}  // namespace zelquor::store::testing
