#include "store/registry_rules.h"

#include <cstring>
#include <limits>

namespace zelquor::store {

bool IsStringType(std::uint32_t type) { return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz; }

std::uint32_t CountedSize(std::uint32_t type, const std::uint8_t* data, std::uint32_t size) {
    if (IsStringType(type) && data && size > 0 && size < std::numeric_limits<std::uint32_t>::max() &&
        data[size - 1] != 0 && data[size] == 0) {
        return size + 1;
    }
    return size;
}

RegResult AnswerQuery(std::uint32_t storedType, const std::uint8_t* answer, std::size_t answerSize, std::uint32_t& type,
                      std::uint8_t* data, std::uint32_t& size) {
    if (answerSize > std::numeric_limits<std::uint32_t>::max()) return kErrorMoreData;
    type = storedType;
    const auto needed = static_cast<std::uint32_t>(answerSize);
    if (data && size < needed) {
        size = needed;
        return kErrorMoreData;
    }
    if (data && needed > 0) std::memcpy(data, answer, needed);
    size = needed;
    return kErrorSuccess;
}

std::uint32_t AnswerExpansion(std::string_view expanded, char* destination, std::uint32_t destinationSize) {
    if (expanded.size() >= std::numeric_limits<std::uint32_t>::max()) return 0;
    const auto needed = static_cast<std::uint32_t>(expanded.size() + 1);
    if (destination && destinationSize >= needed) {
        std::memcpy(destination, expanded.data(), expanded.size());
        destination[expanded.size()] = '\0';
    }
    return needed;
}

}  // namespace zelquor::store
