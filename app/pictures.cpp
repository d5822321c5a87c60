#include "app/pictures.h"

#include "assets/assets.h"

namespace zelquor::app {

platform::Picture WindowIcon() { return {"WindowIcon", assets::windowIconFile()}; }
platform::Picture DropperCursor() { return {"DropperCursor", assets::dropperCursorFile()}; }

}  // namespace zelquor::app
