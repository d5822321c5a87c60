#pragma once

#include <string>
#include <string_view>

namespace zelquor::platform {

// A caption that relies on runs of blanks (two or more) to start new lines,
// with each run replaced by a line break. Single blanks stay, also at either
// end of a line.
std::string breakAtBlankRuns(std::string_view caption);

}  // namespace zelquor::platform
