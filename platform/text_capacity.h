#pragma once

#include <cstddef>

namespace zelquor::platform {

// What a text box holds at most, in UTF-16 units (text/utf.h counts them), on every backend: the
// classic single-line edit box's own limit. A longer text is cut to it, so a text of exactly this
// length may have been cut.
inline constexpr std::size_t kTextBoxCapacity = 32767;

}  // namespace zelquor::platform
