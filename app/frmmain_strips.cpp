#include "app/frmmain.h"

#include "colour/related_colours.h"

namespace zelquor::app {

void frmmain::DrawRelatedColors(const colour::ColorLong& base) {
    for (const colour::FilledRect& band :
         colour::RelatedColourBands(base, RelatedColors.scaleWidth(), RelatedColors.scaleHeight()))
        RelatedColors.fillRect(band.x1, band.y1, band.x2, band.y2, band.colour);
    RelatedColors.refresh();
}

void frmmain::PushHeldColor(const colour::ColorLong& colour) { colour::PushHeldColor(HeldColorList, colour); }

// The new slots show at the box's next repaint; no immediate refresh.
void frmmain::DrawHeldColors() {
    for (const colour::FilledRect& slot :
         colour::HeldColourSlots(HeldColorList, HoldColors.scaleWidth(), HoldColors.scaleHeight()))
        HoldColors.fillRect(slot.x1, slot.y1, slot.x2, slot.y2, slot.colour);
}

// Both strips are picked from the screen, so what is taken is exactly the
// colour the strip shows under the pointer.
void frmmain::HoldColors_Click() {
    SampleScreenColor();
    PushHeldColor(PicColorDis.backColor());
    DrawHeldColors();
}

// The related strip keeps the shades it shows, so neighbouring shades can be
// picked one after another.
void frmmain::RelatedColors_Click() {
    RelatedAutoDraw = 0;
    SampleScreenColor();
    PushHeldColor(PicColorDis.backColor());
    DrawHeldColors();
    RelatedAutoDraw = -1;
}

}  // namespace zelquor::app
