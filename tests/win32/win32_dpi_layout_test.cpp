// The window on monitors of 96, 120, 144 and 192 dpi: every control where its
// twips put it, and every label's lines, measured in the label's own font,
// inside the label and clear of the controls that lie on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include "app/window_definition.h"
#include "platform/icon_image.h"
#include "platform/system_colours.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_form.h"
#include "tests/win32/support/win32_synthetic_input.h"

using namespace zelquor::platform;
using namespace zelquor::platform::win32;
namespace input = zelquor::platform::win32::synthetic;

namespace {

struct Place {
    const char* name;
    int left, top, width, height;  // twips from the window's client area
};

// The window's layout table; the about frame's two controls counted from the
// window (the frame stands at 120, 3840).
constexpr Place kPlaces[] = {
    {"Label10", 120, 0, 1095, 255},          {"Label9", 2280, 0, 3735, 255},
    {"Picture1", 120, 240, 495, 495},        {"PicColorDis", 2280, 240, 3735, 735},
    {"RelatedColors", 120, 1320, 2010, 255}, {"HoldColors", 120, 1560, 2010, 255},
    {"Command11", 2280, 1440, 375, 375},     {"Command1", 4200, 1440, 375, 375},
    {"Command5", 5640, 1440, 375, 375},      {"Command15", 2280, 1920, 375, 375},
    {"Command16", 4200, 1920, 375, 375},     {"Command8", 5640, 1920, 375, 375},
    {"Label8", 180, 1920, 435, 195},         {"SRed", 660, 1920, 1515, 255},
    {"Label7", 120, 2160, 495, 195},         {"SGreen", 660, 2160, 1515, 255},
    {"Label6", 180, 2400, 435, 195},         {"SBlue", 660, 2400, 1515, 255},
    {"cmdChange", 2280, 2400, 3735, 255},    {"lblText", 0, 2760, 975, 255},
    {"Text3", 960, 2760, 5055, 285},         {"Label1", 0, 3120, 975, 615},
    {"txtbefore", 960, 3120, 5055, 285},     {"Frame1", 120, 3840, 5895, 2775},
    {"Label2", 240, 4080, 5655, 2415},       {"txtsite", 1320, 4440, 4455, 285},
    {"Label5", 120, 8520, 435, 195},         {"Text1", 600, 8520, 1515, 255},
    {"Text2", 600, 8790, 1515, 255},         {"Label4", 120, 8820, 435, 195},
    {"picture2", 4320, 8880, 480, 480},      {"txtlong", 600, 9090, 1515, 255},
    {"Label3", 120, 9120, 435, 195},
};

constexpr int kDpis[] = {96, 120, 144, 192};

RECT placeInWindow(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string describe(const RECT& r) {
    std::ostringstream text;
    text << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
    return text.str();
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> all;
    for (std::string word; in >> word;) all.push_back(word);
    return all;
}

class Win32DpiLayoutTest : public testing::Test {
protected:
    void SetUp() override { form = createForm(zelquor::app::frmmainDefinition()); }
    HWND control(std::string_view name) { return form->controlWindow(name); }

    // Where a label draws one line's text, in the window's client pixels: from
    // the first letter's ink to the last's (the blank a glyph's advance leaves
    // beside it may be cut off unseen), one line of the label's font high.
    RECT textExtent(std::string_view name, const Win32Label::Line& line) {
        const HWND label = control(name);
        HDC dc = GetDC(label);
        const HGDIOBJ previous = SelectObject(dc, form->win32Label(name).font());
        SIZE size{};
        GetTextExtentPoint32W(dc, line.text.data(), static_cast<int>(line.text.size()), &size);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        ABC first{}, last{};  // a bitmap font has no bearings: its advance is all ink
        if (!line.text.empty()) {
            GetCharABCWidthsW(dc, line.text.front(), line.text.front(), &first);
            GetCharABCWidthsW(dc, line.text.back(), line.text.back(), &last);
        }
        SelectObject(dc, previous);
        ReleaseDC(label, dc);
        RECT box{line.left + std::max(0, first.abcA), line.top,
                 line.left + size.cx - std::max(0, static_cast<int>(last.abcC)), line.top + metrics.tmHeight};
        MapWindowPoints(label, GetParent(label), reinterpret_cast<POINT*>(&box), 2);
        return box;
    }

    std::unique_ptr<Win32Form> form;
};

TEST_F(Win32DpiLayoutTest, EveryControlStandsWhereItsTwipsPutItAtEachScale) {
    for (const int dpi : kDpis) {
        input::changeMonitorScale(form->window(), dpi);
        ASSERT_EQ(form->scale().dpi(), dpi);
        const double pixelsPerTwip = dpi / 1440.0;
        for (const Place& p : kPlaces) {
            SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(dpi) + " dpi");
            const RECT shown = placeInWindow(control(p.name));
            // Each edge on the pixel nearest its twips, give or take the rounding of the other edge.
            EXPECT_NEAR(shown.left, p.left * pixelsPerTwip, 0.5);
            EXPECT_NEAR(shown.top, p.top * pixelsPerTwip, 0.5);
            EXPECT_NEAR(shown.right, (p.left + p.width) * pixelsPerTwip, 1.0);
            EXPECT_NEAR(shown.bottom, (p.top + p.height) * pixelsPerTwip, 1.0);
        }
        const input::Rect client = input::clientArea(form->window());
        EXPECT_NEAR(client.width, 6075 * pixelsPerTwip, 1.0) << dpi << " dpi";
        EXPECT_NEAR(client.height, 6735 * pixelsPerTwip, 1.0) << dpi << " dpi";
    }
}

// Labels lie beneath the other controls; a text box, a button or a box placed
// over a label must leave its text readable.
TEST_F(Win32DpiLayoutTest, EveryLabelsTextFitsItAndNoControlOnItCoversATextLine) {
    const FormDefinition& definition = zelquor::app::frmmainDefinition();
    for (const int dpi : kDpis) {
        input::changeMonitorScale(form->window(), dpi);
        for (const ControlDefinition& def : definition.controls) {
            // Below the client area the user never sees a label: "HTML:" passes its narrow box unseen.
            if (def.kind != ControlKind::Label || def.top >= definition.clientHeight) continue;
            SCOPED_TRACE(std::string(def.name) + " at " + std::to_string(dpi) + " dpi");
            const HWND label = control(def.name);
            RECT inside;
            GetClientRect(label, &inside);
            MapWindowPoints(label, GetParent(label), reinterpret_cast<POINT*>(&inside), 2);
            const std::vector<Win32Label::Line> lines = form->win32Label(def.name).lines();

            std::string drawn;
            for (const Win32Label::Line& line : lines) {
                const std::string text = toUtf8(line.text);
                drawn += text + " ";
                const RECT box = textExtent(def.name, line);
                EXPECT_TRUE(box.left >= inside.left && box.right <= inside.right && box.top >= inside.top &&
                            box.bottom <= inside.bottom)
                    << "\"" << text << "\" at " << describe(box) << " passes the label's edge " << describe(inside);
                for (const ControlDefinition& other : definition.controls) {
                    if (other.kind == ControlKind::Label || other.kind == ControlKind::Frame ||
                        other.kind == ControlKind::Timer)
                        continue;
                    const RECT place = placeInWindow(control(other.name));
                    RECT covered;
                    EXPECT_FALSE(IntersectRect(&covered, &box, &place))
                        << "\"" << text << "\" at " << describe(box) << " lies under " << other.name << " at "
                        << describe(place);
                }
            }
            EXPECT_EQ(words(drawn), words(std::string(def.caption))) << "words lost or out of order";
        }
    }
}

// The dropper picture keeps its size against its box at every scale, and
// shows nothing but its own colours: the eyedropper can be pointed at it.
TEST_F(Win32DpiLayoutTest, ThePictureInABoxGrowsWithTheScaleInItsOwnColours) {
    Win32PictureBox& box = form->win32PictureBox("Picture1");
    const Picture dropper = form->image("picture2").picture();
    box.setPicture(dropper);
    const std::optional<IconImage> image = decodeIconFile(dropper.fileBytes);
    ASSERT_TRUE(image);
    std::set<std::uint32_t> own;
    for (const std::uint32_t argb : image->pixels)
        if (argb >> 24) own.insert(toRgb(argb & 0x00FFFFFFu));

    struct Extent {
        int right = 0, bottom = 0;  // one past the picture's last pixel shown
    };
    const auto shownExtent = [&](int dpi) {
        const input::Shown shown = input::shownInside(box);
        Extent extent;
        std::set<std::uint32_t> others;
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                const std::uint32_t colour = shown.pixels[static_cast<std::size_t>(y) * shown.width + x];
                if (!own.count(colour)) {
                    others.insert(colour);
                    continue;
                }
                extent.right = std::max(extent.right, x + 1);
                extent.bottom = std::max(extent.bottom, y + 1);
            }
        EXPECT_LE(others.size(), 1u) << "colours of neither the picture nor the box's background at " << dpi << " dpi";
        return extent;
    };
    const Extent at96 = shownExtent(96);
    ASSERT_GT(at96.right, 0);
    for (const int dpi : {120, 144, 192}) {
        input::changeMonitorScale(form->window(), dpi);
        const Extent extent = shownExtent(dpi);
        EXPECT_NEAR(extent.right, at96.right * dpi / 96.0, 1.5) << dpi << " dpi";
        EXPECT_NEAR(extent.bottom, at96.bottom * dpi / 96.0, 1.5) << dpi << " dpi";
    }
}

// The runs of blanks put each piece of the about text on a line of its own,
// and the site's text box stands beside "Site:".
TEST_F(Win32DpiLayoutTest, TheAboutTextsPiecesEachStartALineAndSiteStandsBesideItsBox) {
    for (const int dpi : kDpis) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        input::changeMonitorScale(form->window(), dpi);
        const std::vector<Win32Label::Line> lines = form->win32Label("Label2").lines();
        ASSERT_GE(lines.size(), 5u);
        const char* const starts[] = {" Tnx For Using Zelquor", "Author: Vexlin", "Site:", "Creditz: Brannoc",
                                      "Description:"};
        for (std::size_t i = 0; i < std::size(starts); ++i)
            EXPECT_EQ(toUtf8(lines[i].text).rfind(starts[i], 0), 0u) << "line " << i << ": " << toUtf8(lines[i].text);
        const RECT site = textExtent("Label2", lines[2]), box = placeInWindow(control("txtsite"));
        EXPECT_TRUE(site.top < box.bottom && box.top < site.bottom && site.right <= box.left)
            << "\"Site:\" at " << describe(site) << ", its box at " << describe(box);
    }
}

}  // namespace
