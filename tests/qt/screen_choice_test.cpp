// How the screen is chosen from the session, and how the desktop picker's
// colour becomes ours.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/qt/portal_colour_picker.h"
#include "platform/qt/screen_choice.h"

using namespace zelquor::platform::qt;

namespace {

TEST(ScreenChoiceTest, X11OnlyOnAPlainX11SessionThePortalOnWaylandNoneElsewhere) {
    struct Case {
        DesktopSession session;
        ScreenAccess access;
    };
    const Case cases[] = {
        {{"xcb", "", "x11"}, ScreenAccess::X11Direct},
        {{"xcb", "", ""}, ScreenAccess::X11Direct},
        {{"xcb", "", "tty"}, ScreenAccess::X11Direct},
        {{"xcb", "wayland-0", ""}, ScreenAccess::Portal},  // XWayland
        {{"xcb", "", "wayland"}, ScreenAccess::Portal},
        {{"wayland", "wayland-0", "wayland"}, ScreenAccess::Portal},
        {{"offscreen", "wayland-0", "wayland"}, ScreenAccess::None},
        {{"offscreen", "", "x11"}, ScreenAccess::None},
        {{"", "", ""}, ScreenAccess::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseScreenAccess(c.session), c.access)
            << c.session.qtPlatform << " / WAYLAND_DISPLAY=" << c.session.waylandDisplay
            << " / XDG_SESSION_TYPE=" << c.session.sessionType;
}

TEST(ScreenChoiceTest, AWaylandSessionAsksForXWaylandUnlessTheUserChoseAPlatform) {
    const DesktopSession wayland{"", "wayland-0", "wayland"}, typeOnly{"", "", "wayland"}, x11{"", "", "x11"};
    EXPECT_EQ(platformToAskFor(wayland, false), "xcb");
    EXPECT_EQ(platformToAskFor(typeOnly, false), "xcb");
    EXPECT_EQ(platformToAskFor(wayland, true), std::nullopt);
    EXPECT_EQ(platformToAskFor(x11, false), std::nullopt);
}

TEST(PortalColourTest, ComponentsRoundToTheNearestAndRedIsTheLowByte) {
    struct Case {
        double red, green, blue;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {0, 0, 0, 0x000000},
        {1, 1, 1, 0xFFFFFF},
        {1, 0, 0, 0x0000FF},
        {0, 0, 1, 0xFF0000},
        {199.7 / 255, 99.7 / 255, 49.7 / 255, 0x3264C8},  // truncation would give 199, 99, 49
        {200.4 / 255, 100.4 / 255, 50.4 / 255, 0x3264C8},
        {0.5, 0.5, 0.5, 0x808080},         // 127.5: a tie, to the even 128
        {1.2, -0.1, 1.0000001, 0xFF00FF},  // out of range: clamped
    };
    for (const Case& c : cases)
        EXPECT_EQ(colourFromPortal(c.red, c.green, c.blue), c.colour) << c.red << ", " << c.green << ", " << c.blue;
}

TEST(PortalColourTest, AValueThatIsNoNumberGivesNoColour) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(colourFromPortal(nan, 0, 0), std::nullopt);
    EXPECT_EQ(colourFromPortal(0, inf, 0), std::nullopt);
    EXPECT_EQ(colourFromPortal(0, 0, -inf), std::nullopt);
}

}  // namespace
