#include "app/window_definition.h"

#include <array>
#include <string>

#include "app/pictures.h"
#include "colour/presets.h"
#include "platform/system_colours.h"

namespace zelquor::app {

namespace {

using platform::ControlDefinition;
using platform::ControlKind;
using platform::FormDefinition;
using platform::ScaleUnit;
using platform::TextAlign;
namespace sys = platform::system_colour;

const std::string& aboutText() {
    static const std::string text = std::string(" ") + "Tnx For Using Zelquor" + std::string(41, ' ') +
                                    "Author: Vexlin" + std::string(118, ' ') + "Site:" + std::string(103, ' ') +
                                    "Creditz: Brannoc" + std::string(84, ' ') +
                                    "Description: This program helps change the zone font color so u can have "
                                    "more colors then what they give u and an easyer way of doing it more colors "
                                    "and better way of doing it.";
    return text;
}

const std::string& windowTitle() {
    static const std::string title = std::string(31, ' ') + "-=[ Zelquor ]=-";
    return title;
}

ControlDefinition label(std::string_view name, int left, int top, int width, int height, std::string_view caption,
                        int tabIndex) {
    ControlDefinition c;
    c.name = name;
    c.kind = ControlKind::Label;
    c.left = left, c.top = top, c.width = width, c.height = height;
    c.caption = caption;
    c.tabIndex = tabIndex;
    return c;
}

ControlDefinition arialLabel(std::string_view name, int left, int top, std::string_view caption, int tabIndex,
                             TextAlign align, int width = 435) {
    ControlDefinition c = label(name, left, top, width, 195, caption, tabIndex);
    c.arialFont = true;
    c.align = align;
    return c;
}

ControlDefinition control(ControlKind kind, std::string_view name, int left, int top, int width, int height,
                          int tabIndex) {
    ControlDefinition c;
    c.name = name;
    c.kind = kind;
    c.left = left, c.top = top, c.width = width, c.height = height;
    c.tabIndex = tabIndex;
    return c;
}

ControlDefinition pictureBox(std::string_view name, int left, int top, int width, int height, int tabIndex,
                             ScaleUnit scale) {
    ControlDefinition c = control(ControlKind::PictureBox, name, left, top, width, height, tabIndex);
    c.scale = scale;
    return c;
}

ControlDefinition colourBar(std::string_view name, int top, int tabIndex) {
    ControlDefinition c = control(ControlKind::ScrollBar, name, 660, top, 1515, 255, tabIndex);
    c.min = 0, c.max = 255, c.value = 0;
    c.smallChange = 1, c.largeChange = 10;
    return c;
}

ControlDefinition textBox(std::string_view name, int left, int top, int width, int height, int tabIndex,
                          bool arial = false) {
    ControlDefinition c = control(ControlKind::TextBox, name, left, top, width, height, tabIndex);
    c.arialFont = arial;
    return c;
}

struct PresetPlace {
    std::string_view name;
    int row, column;
    int tabIndex;
};

// Two rows of eight; each face shows the colour a click picks.
constexpr PresetPlace kPresetPlaces[] = {
    {"Command1", 1, 5, 3},   {"Command2", 1, 4, 4},   {"Command3", 1, 3, 5},   {"Command4", 2, 3, 6},
    {"Command5", 1, 8, 7},   {"Command6", 1, 6, 8},   {"Command7", 2, 7, 9},   {"Command8", 2, 8, 10},
    {"Command9", 1, 2, 11},  {"Command10", 1, 7, 12}, {"Command11", 1, 1, 13}, {"Command12", 2, 4, 14},
    {"Command13", 2, 6, 15}, {"Command14", 2, 2, 16}, {"Command15", 2, 1, 17}, {"Command16", 2, 5, 18},
};

std::int32_t presetColour(std::string_view button) {
    for (const auto& preset : colour::kPresetColours)
        if (preset.button == button) return preset.value;
    return 0;
}

// A preset shows no text: a screen reader knows it by the colour on its face.
std::string_view presetAccessibleName(std::string_view button) {
    static const auto names = [] {
        std::array<std::string, colour::kPresetColours.size()> n;
        for (std::size_t i = 0; i < n.size(); ++i) {
            const colour::ColorLong v = colour::kPresetColours[i].value;
            n[i] = "Preset red " + std::to_string(colour::RedOf(v)) + ", green " + std::to_string(colour::GreenOf(v)) +
                   ", blue " + std::to_string(colour::BlueOf(v));
        }
        return n;
    }();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (colour::kPresetColours[i].button == button) return names[i];
    return {};
}

ControlDefinition named(ControlDefinition c, std::string_view name, std::string_view description = {}) {
    c.accessibleName = name;
    c.accessibleDescription = description;
    return c;
}

FormDefinition build() {
    FormDefinition f;
    f.name = "frmmain";
    f.title = windowTitle();
    f.clientWidth = 6075;
    f.clientHeight = 6735;
    f.left = 2325;
    f.top = 900;
    f.icon = WindowIcon();
    f.picture = {};
    f.backColor = sys::kButtonFace;

    auto& c = f.controls;
    c.push_back(label("Label10", 120, 0, 1095, 255, "Custom:", 41));
    c.push_back(label("Label9", 2280, 0, 3735, 255, "Color Selected", 40));
    c.push_back(named(pictureBox("Picture1", 120, 240, 495, 495, 39, ScaleUnit::Twips), "Eyedropper",
                      "Hold a mouse button down here and move the pointer over the screen to take the color under "
                      "it"));
    c.push_back(named(pictureBox("PicColorDis", 2280, 240, 3735, 735, 36, ScaleUnit::Twips), "Color Selected",
                      "The color chosen now"));
    c.push_back(named(pictureBox("RelatedColors", 120, 1320, 2010, 255, 38, ScaleUnit::Pixels), "Related colors",
                      "Shades of the selected color; click one to choose it"));
    c.push_back(named(pictureBox("HoldColors", 120, 1560, 2010, 255, 37, ScaleUnit::Pixels), "Recent colors",
                      "The colors taken most recently, newest first; click one to choose it again"));
    for (const PresetPlace& p : kPresetPlaces) {
        ControlDefinition b = control(ControlKind::CommandButton, p.name, 2280 + 480 * (p.column - 1),
                                      p.row == 1 ? 1440 : 1920, 375, 375, p.tabIndex);
        b.caption = p.name == "Command1" ? "" : " ";
        b.backColor = presetColour(p.name);
        b.graphicalFace = true;
        b.accessibleName = presetAccessibleName(p.name);
        c.push_back(b);
    }
    c.push_back(arialLabel("Label8", 180, 1920, "Red:", 35, TextAlign::Centre));
    c.push_back(named(colourBar("SRed", 1920, 32), "Red"));
    c.push_back(arialLabel("Label7", 120, 2160, "Green:", 34, TextAlign::Centre, 495));
    c.push_back(named(colourBar("SGreen", 2160, 31), "Green"));
    c.push_back(arialLabel("Label6", 180, 2400, "Blue:", 33, TextAlign::Centre));
    c.push_back(named(colourBar("SBlue", 2400, 30), "Blue"));
    ControlDefinition apply = control(ControlKind::CommandButton, "cmdChange", 2280, 2400, 3735, 255, 0);
    apply.caption = "Change The Color";
    c.push_back(named(apply, "Change The Color", "Store the number in Color Code as the chat rooms' font color"));
    c.push_back(label("lblText", 0, 2760, 975, 255, "Color Code :", 2));
    c.push_back(named(textBox("Text3", 960, 2760, 5055, 285, 1), "Color Code"));
    c.push_back(label("Label1", 0, 3120, 975, 615, "The Color U had Before This", 20));
    c.push_back(named(textBox("txtbefore", 960, 3120, 5055, 285, 19), "The Color U had Before This"));

    ControlDefinition frame = control(ControlKind::Frame, "Frame1", 120, 3840, 5895, 2775, 21);
    frame.caption = "&About";
    c.push_back(frame);
    ControlDefinition about = label("Label2", 120, 240, 5655, 2415, aboutText(), 22);
    about.container = "Frame1";
    about.backColor = sys::kWindow;
    about.foreColor = sys::kWindowText;
    about.breakAtBlankRuns = true;
    c.push_back(about);
    ControlDefinition site = textBox("txtsite", 1200, 600, 4455, 285, 23);
    site.container = "Frame1";
    site.caption = "https://zelquor.example.org/";
    site.backColor = sys::kMenu;
    site.flatBorder = true;
    c.push_back(named(site, "Site"));

    // Below the client area: they exist and work, but never come into view.
    c.push_back(arialLabel("Label5", 120, 8520, "RGB:", 28, TextAlign::Centre));
    c.push_back(named(textBox("Text1", 600, 8520, 1515, 255, 29, true), "RGB"));
    c.push_back(named(textBox("Text2", 600, 8790, 1515, 255, 25, true), "HTML"));
    c.push_back(arialLabel("Label4", 120, 8820, "HTML:", 27, TextAlign::Left));
    ControlDefinition dropper = control(ControlKind::Image, "picture2", 4320, 8880, 480, 480, -1);
    dropper.picture = DropperCursor();
    c.push_back(named(dropper, "Dropper picture", "The picture the eyedropper shows and takes as its pointer"));
    c.push_back(named(textBox("txtlong", 600, 9090, 1515, 255, 24, true), "Long"));
    c.push_back(arialLabel("Label3", 120, 9120, "Long:", 26, TextAlign::Centre));

    ControlDefinition timer = control(ControlKind::Timer, "Timer1", 0, 0, 0, 0, -1);
    timer.intervalMs = 1;
    timer.enabled = false;
    c.push_back(timer);
    return f;
}

}  // namespace

const FormDefinition& frmmainDefinition() {
    static const FormDefinition definition = build();
    return definition;
}

}  // namespace zelquor::app
