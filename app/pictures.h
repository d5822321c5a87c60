#pragma once

#include "platform/picture.h"

namespace zelquor::app {

// The two pictures the window's definition carries.
platform::Picture WindowIcon();
platform::Picture DropperCursor();

}  // namespace zelquor::app
