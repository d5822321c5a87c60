#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelquor::store {

using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment.
std::optional<std::string> LookUpProcessEnvironment(std::string_view name);

// Replaces each %NAME% whose variable is defined by its value. An undefined reference stays as
// written and its closing % may open the next reference, so "%NOPE%HOME%" keeps "%NOPE" and
// expands "%HOME%".
std::string ExpandEnvironmentReferences(std::string_view text, const EnvLookup& lookup);

}  // namespace zelquor::store
