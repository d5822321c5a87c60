#pragma once

#include <optional>
#include <string>

namespace zelquor::platform::qt {

// Why the desktop cannot be reached, in one line that says how to get one;
// nothing when an X display answers (or another Qt platform was asked for).
// `program` is how the program was started, for the command line it suggests.
std::optional<std::string> MissingDisplayMessage(const std::string& program);

}  // namespace zelquor::platform::qt
