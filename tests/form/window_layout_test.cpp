// The window's layout as its definition gives it: every control at its place
// and size, and no control covering another where none is meant to.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "app/window_definition.h"

using zelquor::platform::ControlDefinition;
using zelquor::platform::ControlKind;

namespace {

struct Place {
    std::string_view name;
    std::string_view container;    // empty: the window
    int left, top, width, height;  // twips
};

// Every control that has a place, top to bottom.
// clang-format off
constexpr Place kLayout[] = {
    {"Label10", "", 120, 0, 1095, 255},
    {"Label9", "", 2280, 0, 3735, 255},
    {"Picture1", "", 120, 240, 495, 495},
    {"PicColorDis", "", 2280, 240, 3735, 735},
    {"RelatedColors", "", 120, 1320, 2010, 255},
    {"HoldColors", "", 120, 1560, 2010, 255},
    {"Command11", "", 2280, 1440, 375, 375},
    {"Command9", "", 2760, 1440, 375, 375},
    {"Command3", "", 3240, 1440, 375, 375},
    {"Command2", "", 3720, 1440, 375, 375},
    {"Command1", "", 4200, 1440, 375, 375},
    {"Command6", "", 4680, 1440, 375, 375},
    {"Command10", "", 5160, 1440, 375, 375},
    {"Command5", "", 5640, 1440, 375, 375},
    {"Command15", "", 2280, 1920, 375, 375},
    {"Command14", "", 2760, 1920, 375, 375},
    {"Command4", "", 3240, 1920, 375, 375},
    {"Command12", "", 3720, 1920, 375, 375},
    {"Command16", "", 4200, 1920, 375, 375},
    {"Command13", "", 4680, 1920, 375, 375},
    {"Command7", "", 5160, 1920, 375, 375},
    {"Command8", "", 5640, 1920, 375, 375},
    {"Label8", "", 180, 1920, 435, 195},
    {"SRed", "", 660, 1920, 1515, 255},
    {"Label7", "", 120, 2160, 495, 195},
    {"SGreen", "", 660, 2160, 1515, 255},
    {"Label6", "", 180, 2400, 435, 195},
    {"SBlue", "", 660, 2400, 1515, 255},
    {"cmdChange", "", 2280, 2400, 3735, 255},
    {"lblText", "", 0, 2760, 975, 255},
    {"Text3", "", 960, 2760, 5055, 285},
    {"Label1", "", 0, 3120, 975, 615},
    {"txtbefore", "", 960, 3120, 5055, 285},
    {"Frame1", "", 120, 3840, 5895, 2775},
    {"Label2", "Frame1", 120, 240, 5655, 2415},
    {"txtsite", "Frame1", 1200, 600, 4455, 285},
    {"Label5", "", 120, 8520, 435, 195},
    {"Text1", "", 600, 8520, 1515, 255},
    {"Text2", "", 600, 8790, 1515, 255},
    {"Label4", "", 120, 8820, 435, 195},
    {"picture2", "", 4320, 8880, 480, 480},
    {"txtlong", "", 600, 9090, 1515, 255},
    {"Label3", "", 120, 9120, 435, 195},
};
// clang-format on

struct Overlap {
    std::string_view a, b;
    int width, height;  // twips
};

// Where the layout lets controls overlap. The site's box stands on the about
// text, beside "Site:". The others share the one pixel row or column where a
// caption meets what it names, the two strips meet, or the bars meet.
// clang-format off
constexpr Overlap kMeantOverlaps[] = {
    {"Label10", "Picture1", 495, 15},
    {"Label9", "PicColorDis", 3735, 15},
    {"HoldColors", "RelatedColors", 2010, 15},
    {"SGreen", "SRed", 1515, 15},
    {"SBlue", "SGreen", 1515, 15},
    {"Text3", "lblText", 15, 255},
    {"Label1", "txtbefore", 15, 285},
    {"Label2", "txtsite", 4455, 285},
};
// clang-format on

constexpr int kClientWidth = 6075, kClientHeight = 6735;

bool placed(const ControlDefinition& c) { return c.kind != ControlKind::Timer; }

// The width and height of the area two controls share, if they share one.
std::optional<std::pair<int, int>> overlap(const ControlDefinition& a, const ControlDefinition& b) {
    if (a.container != b.container) return std::nullopt;
    const int width = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
    const int height = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
    if (width <= 0 || height <= 0) return std::nullopt;
    return std::pair{width, height};
}

using NamePair = std::pair<std::string_view, std::string_view>;

NamePair ordered(std::string_view a, std::string_view b) { return a < b ? NamePair{a, b} : NamePair{b, a}; }

const auto& definition() { return zelquor::app::frmmainDefinition(); }

TEST(WindowLayoutTest, EveryControlStandsAtItsPlaceAndSize) {
    for (const Place& want : kLayout) {
        SCOPED_TRACE(std::string(want.name));
        const ControlDefinition* c = definition().find(want.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->container, want.container);
        EXPECT_EQ(c->left, want.left);
        EXPECT_EQ(c->top, want.top);
        EXPECT_EQ(c->width, want.width);
        EXPECT_EQ(c->height, want.height);
    }
    std::set<std::string_view> expected, actual;
    for (const Place& p : kLayout) expected.insert(p.name);
    for (const auto& c : definition().controls)
        if (placed(c)) actual.insert(c.name);
    EXPECT_EQ(actual, expected) << "a control has a place that the layout above does not give";
}

TEST(WindowLayoutTest, NoControlCoversAnotherUnlessMeantTo) {
    const auto& controls = definition().controls;
    std::map<NamePair, std::pair<int, int>> found;
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            if (placed(controls[i]) && placed(controls[j]))
                if (const auto shared = overlap(controls[i], controls[j]))
                    found.emplace(ordered(controls[i].name, controls[j].name), *shared);

    std::map<NamePair, std::pair<int, int>> meant;
    for (const Overlap& o : kMeantOverlaps) meant.emplace(ordered(o.a, o.b), std::pair{o.width, o.height});
    for (const auto& [names, area] : found) {
        const auto it = meant.find(names);
        EXPECT_TRUE(it != meant.end() && it->second == area)
            << names.first << " and " << names.second << " overlap by " << area.first << " x " << area.second;
    }
    for (const auto& [names, area] : meant)
        EXPECT_TRUE(found.count(names)) << names.first << " and " << names.second << " no longer meet";
}

// Each control of the window is wholly in view or wholly below the client
// area, where the fixed-size window never shows it; the about panel's
// controls lie inside the frame.
TEST(WindowLayoutTest, ControlsLieWhollyInViewOrWhollyOutOfIt) {
    const ControlDefinition* frame = definition().find("Frame1");
    ASSERT_NE(frame, nullptr);
    for (const auto& c : definition().controls) {
        if (!placed(c)) continue;
        SCOPED_TRACE(std::string(c.name));
        EXPECT_GE(c.left, 0);
        EXPECT_GE(c.top, 0);
        if (c.container == "Frame1") {
            EXPECT_LE(c.left + c.width, frame->width);
            EXPECT_LE(c.top + c.height, frame->height);
        } else {
            EXPECT_TRUE(c.container.empty());
            EXPECT_LE(c.left + c.width, kClientWidth);
            EXPECT_TRUE(c.top + c.height <= kClientHeight || c.top >= kClientHeight);
        }
    }
}

}  // namespace
