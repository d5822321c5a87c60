#include "app/frmmain.h"

#include <string>

#include "colour/number_text.h"
#include "colour/text_forms.h"

namespace zelquor::app {

// Where no screen can be read (a desktop without X11 access to other
// windows), the dropper says so instead of taking wrong colours.
bool frmmain::ScreenUnreadable() { return !form_.screen().canRead(); }

void frmmain::Picture1_MouseDown() {
    if (ScreenUnreadable()) {
        form_.messageBox(
            "The eyedropper cannot read the screen in this desktop session. Choose the color with the scroll bars, "
            "the presets or by typing its number.",
            "Eyedropper", platform::MessageIcon::Information);
        return;
    }
    Picture1.setPicture(form_.picture());
    Picture1.setMousePointer(platform::MousePointer::Custom);
    RelatedAutoDraw = 0;
    Timer1.setEnabled(true);
}

void frmmain::WriteTextFormsIfDifferent(const colour::ComponentTexts& texts) {
    const std::string rgb = colour::RgbForm(texts.red, texts.green, texts.blue);
    if (Text1.text() != rgb) Text1.setText(rgb);
    const std::string html = colour::HtmlForm(texts.red, texts.green, texts.blue);
    if (Text2.text() != html) Text2.setText(html);
}

// A tick writes a control only where its content differs, so holding the
// dropper still over one colour rewrites nothing.
void frmmain::SampleScreenColor() {
    platform::Screen& screen = form_.screen();
    const auto pointer = screen.cursorPosition();
    if (!pointer) return;
    const auto pixel = screen.pixel(*pointer);
    if (!pixel) return;  // a point that cannot be read leaves everything as it was
    const auto sampled = static_cast<colour::ColorLong>(*pixel);
    if (PicColorDis.backColor() != sampled) PicColorDis.setBackColor(sampled);

    // The release may run here, to completion, before the tick goes on.
    form_.processPendingEvents();

    const colour::ComponentTexts sampledTexts = colour::ComponentTextsOf(PicColorDis.backColor());
    SRed.setValue(static_cast<std::int16_t>(colour::ComponentOfText(sampledTexts.red)));
    SGreen.setValue(static_cast<std::int16_t>(colour::ComponentOfText(sampledTexts.green)));
    SBlue.setValue(static_cast<std::int16_t>(colour::ComponentOfText(sampledTexts.blue)));

    WriteTextFormsIfDifferent(sampledTexts);
    if (colour::DecimalText(PicColorDis.backColor()) != Text3.text())
        Text3.setText(colour::DecimalText(PicColorDis.backColor()));
}

void frmmain::Picture1_MouseUp() {
    if (ScreenUnreadable()) return;
    const colour::ComponentTexts swatchTexts = colour::ComponentTextsOf(PicColorDis.backColor());
    Timer1.setEnabled(false);
    Picture1.setMousePointer(platform::MousePointer::Default);
    Picture1.setPicture(picture2.picture());

    WriteTextFormsIfDifferent(swatchTexts);
    // Compared as numbers: 00255 stands for 255. Text that is no number counts as different.
    const auto typed = colour::NumberOfText(Text3.text());
    if (!typed || *typed != static_cast<double>(PicColorDis.backColor()))
        Text3.setText(colour::DecimalText(PicColorDis.backColor()));

    PushHeldColor(PicColorDis.backColor());
    DrawHeldColors();
    RelatedAutoDraw = -1;
    DrawRelatedColors(PicColorDis.backColor());
}

}  // namespace zelquor::app
