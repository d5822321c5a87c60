/*
 * Checks key and value names against the store's limits and splits backslash-separated key paths
 * into checked components. SplitKeyPath runs CheckKeyName on each piece, and FoldName gives the
 * form in which names compare case-blind.
 */
#include "store/key_path.h"

#include "text/utf.h"

namespace zelquor::store {

using text::CountUtf16Units;

// Only A to Z change; every other byte, including each byte of a multi-byte UTF-8 character, is
// left as it is.
std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

namespace {

bool HoldsLineBreakOrNul(std::string_view name) {
    return name.find('\0') != std::string_view::npos || name.find('\n') != std::string_view::npos;
}

}  // namespace

RegResult CheckKeyName(std::string_view component) {
    if (component.empty() || HoldsLineBreakOrNul(component)) return kErrorInvalidParameter;
    if (component.find('\\') != std::string_view::npos) return kErrorInvalidParameter;
    if (CountUtf16Units(component) > kMaxKeyNameChars) return kErrorInvalidParameter;
    return kErrorSuccess;
}

RegResult CheckValueName(std::string_view name) {
    // Unlike a key name, an empty value name passes.
    if (HoldsLineBreakOrNul(name)) return kErrorInvalidParameter;
    if (CountUtf16Units(name) > kMaxValueNameChars) return kErrorInvalidParameter;
    return kErrorSuccess;
}

RegResult SplitKeyPath(std::string_view path, std::vector<std::string>& components) {
    components.clear();
    if (!path.empty() && path.front() == '\\') return kErrorBadPathName;
    std::size_t start = 0;
    // The <= lets the last piece be read when the path does not end in a backslash, so A\B gives A
    // and B. An empty path gives one empty piece, which is skipped.
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view component = path.substr(start, end - start);
        if (!component.empty()) {
            if (RegResult r = CheckKeyName(component); r != kErrorSuccess) return r;
            // This is checked before adding, so at most kMaxKeyDepth components are kept and one
            // more fails the whole call.
            if (components.size() == kMaxKeyDepth) return kErrorInvalidParameter;
            components.emplace_back(component);
        }
        start = end + 1;
    }
    return kErrorSuccess;
}

}  // namespace zelquor::store
