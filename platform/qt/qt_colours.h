#pragma once

#include <QColor>
#include <QPalette>

#include "platform/toolkit.h"

namespace zelquor::platform::qt {

// The colour a value paints as (system colours resolved).
QColor paintedColour(ColourValue colour);

// The desktop's scheme as a Qt palette, so that widgets drawn by the style
// agree with the colours the controls paint themselves.
QPalette systemPalette();

}  // namespace zelquor::platform::qt
