#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/registry_api.h"

// Rules for key paths and names, shared by the store's calls and by the file parser, so that a
// file holds nothing the calls would refuse.

namespace zelquor::store {

inline constexpr std::size_t kMaxKeyNameChars = 255;
inline constexpr std::size_t kMaxValueNameChars = 16383;
inline constexpr std::size_t kMaxKeyDepth = 512;

// ASCII letters folded to lower case; names compare equal when their folded forms do.
std::string FoldName(std::string_view name);

RegResult CheckKeyName(std::string_view component);  // 0, or 87 when too long or holding NUL/LF
RegResult CheckValueName(std::string_view name);     // 0, or 87 when too long or holding NUL/LF

// Splits "A\\B\\\\C\\" into {A, B, C}: doubled and trailing backslashes are ignored, a leading
// one is refused with 161, an over-long or malformed component with 87. An empty path gives no
// components.
RegResult SplitKeyPath(std::string_view path, std::vector<std::string>& components);

}  // namespace zelquor::store
