#pragma once

#include <QRect>

#include "platform/form_definition.h"

namespace zelquor::platform::qt {

// Places and sizes of the definition (twips) in Qt's device-independent
// pixels: 15 twips to a pixel at 96 dpi, scaled by the screen's logical dpi
// where it differs.
class TwipsScale {
public:
    explicit TwipsScale(double logicalDpi = 96.0) : pixelsPerTwip_(logicalDpi / 96.0 / kTwipsPerPixelAt96Dpi) {}

    int pixels(int twips) const { return qRound(twips * pixelsPerTwip_); }
    float twipsPerPixel() const { return static_cast<float>(1.0 / pixelsPerTwip_); }
    QRect rect(const ControlDefinition& def) const {
        return QRect(pixels(def.left), pixels(def.top), pixels(def.width), pixels(def.height));
    }

private:
    double pixelsPerTwip_;
};

// The scale of the primary screen (96 dpi when there is none).
TwipsScale primaryScreenScale();

}  // namespace zelquor::platform::qt
