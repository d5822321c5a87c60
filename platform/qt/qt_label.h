#pragma once

#include <QLabel>

#include "platform/form_definition.h"

namespace zelquor::platform::qt {

// A label of the definition: plain text that wraps at its width, an opaque
// background, aligned at the top.
QLabel* createLabel(const ControlDefinition& def, QWidget* parent);

}  // namespace zelquor::platform::qt
