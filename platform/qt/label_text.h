#pragma once

#include "platform/label_text.h"

namespace zelquor::platform::qt {

using platform::breakAtBlankRuns;

}  // namespace zelquor::platform::qt
