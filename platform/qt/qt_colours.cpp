#include "platform/qt/qt_colours.h"

#include "platform/system_colours.h"

namespace zelquor::platform::qt {

namespace {
constexpr ColourValue systemColour(unsigned index) { return static_cast<ColourValue>(0x80000000u | index); }
}  // namespace

QColor paintedColour(ColourValue colour) { return QColor::fromRgb(toRgb(resolveColour(colour))); }

QPalette systemPalette() {
    const auto c = [](unsigned index) { return paintedColour(systemColour(index)); };
    QPalette palette;
    palette.setColor(QPalette::Window, c(15));
    palette.setColor(QPalette::WindowText, c(18));
    palette.setColor(QPalette::Base, c(5));
    palette.setColor(QPalette::AlternateBase, c(15));
    palette.setColor(QPalette::Text, c(8));
    palette.setColor(QPalette::Button, c(15));
    palette.setColor(QPalette::ButtonText, c(18));
    palette.setColor(QPalette::Light, c(20));
    palette.setColor(QPalette::Midlight, c(22));
    palette.setColor(QPalette::Mid, c(16));
    palette.setColor(QPalette::Dark, c(16));
    palette.setColor(QPalette::Shadow, c(21));
    palette.setColor(QPalette::Highlight, c(13));
    palette.setColor(QPalette::HighlightedText, c(14));
    palette.setColor(QPalette::ToolTipBase, c(24));
    palette.setColor(QPalette::ToolTipText, c(23));
    palette.setColor(QPalette::PlaceholderText, c(17));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, c(17));
    return palette;
}

}  // namespace zelquor::platform::qt
