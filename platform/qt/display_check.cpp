#include "platform/qt/display_check.h"

#include <cstdlib>

#include <xcb/xcb.h>

namespace zelquor::platform::qt {

std::optional<std::string> MissingDisplayMessage(const std::string& program) {
    const std::string virtualDisplay =
        "or run it under a virtual one: xvfb-run -a " + program + " (Debian packages xvfb and xauth)";
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::string(platform).rfind("xcb", 0) != 0) return std::nullopt;

    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "zelquor: no X display (DISPLAY is not set); start it inside an X session, " + virtualDisplay;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return "zelquor: cannot open the X display \"" + std::string(display) + "\"; start an X server there, " +
               virtualDisplay;
    return std::nullopt;
}

}  // namespace zelquor::platform::qt
