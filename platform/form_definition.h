#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/picture.h"

namespace zelquor::platform {

enum class ControlKind { Label, PictureBox, TextBox, Frame, CommandButton, ScrollBar, Image, Timer };
enum class TextAlign { Left, Centre };
// The unit of a picture box's inner coordinates (ScaleWidth, ScaleHeight, drawing).
enum class ScaleUnit { Twips, Pixels };

// One control of the window, as stored in the window's definition. Places and
// sizes are in twips, measured from the client area of the container.
struct ControlDefinition {
    std::string_view name;
    ControlKind kind = ControlKind::Label;
    int left = 0, top = 0, width = 0, height = 0;
    std::string_view caption;  // caption of labels, frames, buttons; text of text boxes
    // What a screen reader announces for the control; no text on screen changes.
    std::string_view accessibleName;
    std::string_view accessibleDescription;
    int tabIndex = -1;                      // -1: never takes the focus
    std::string_view container;             // empty: the window itself
    std::optional<std::int32_t> backColor;  // ColorLong; system colours have the top bit set
    std::optional<std::int32_t> foreColor;
    bool arialFont = false;  // "Arial" 8.25 pt instead of the window's font
    TextAlign align = TextAlign::Left;
    ScaleUnit scale = ScaleUnit::Twips;
    bool graphicalFace = false;  // a command button whose face shows its BackColor
    bool flatBorder = false;     // text boxes and labels of the about panel
    bool bordered = false;       // labels: draw a border
    // Labels whose text relies on runs of blanks to start new lines: where the
    // font's metrics would not give each piece a line, break at the runs instead.
    bool breakAtBlankRuns = false;
    Picture picture;  // images: the picture shown
    // Scroll bars.
    int min = 0, max = 0, value = 0, smallChange = 1, largeChange = 10;
    // Timers.
    int intervalMs = 0;
    bool enabled = true;
};

struct FormDefinition {
    std::string_view name;
    std::string_view title;
    int clientWidth = 0, clientHeight = 0;  // twips
    int left = 0, top = 0;                  // twips: the client area's first-show place on screen
    Picture icon;
    Picture picture;  // the window's own Picture (empty)
    std::int32_t backColor = 0;
    std::vector<ControlDefinition> controls;

    const ControlDefinition* find(std::string_view controlName) const {
        for (const auto& c : controls)
            if (c.name == controlName) return &c;
        return nullptr;
    }
};

// Labels, frames, images and timers keep a tab index but never take the focus.
constexpr bool takesFocus(ControlKind kind) {
    return kind == ControlKind::TextBox || kind == ControlKind::CommandButton || kind == ControlKind::ScrollBar ||
           kind == ControlKind::PictureBox;
}

constexpr int kTwipsPerPixelAt96Dpi = 15;

// Twips to device-independent pixels at 96 dpi; dpi scaling is the backend's.
constexpr int twipsToPixels(int twips) { return twips / kTwipsPerPixelAt96Dpi; }

}  // namespace zelquor::platform
