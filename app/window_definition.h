#pragma once

#include "platform/form_definition.h"

namespace zelquor::app {

// The main window, every control on it and the pictures it carries.
const platform::FormDefinition& frmmainDefinition();

}  // namespace zelquor::app
