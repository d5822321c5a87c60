#include "app/frmmain.h"

#include <string>

#include "colour/number_text.h"
#include "colour/text_forms.h"

namespace zelquor::app {

// Where no screen can be read (a desktop without X11 access to other
// windows and without a picker of its own), the dropper says so instead of
// taking wrong colours.
void frmmain::ShowScreenUnreadable() {
    form_.messageBox(
        "The eyedropper cannot read the screen in this desktop session. Choose the color with the scroll bars, "
        "the presets or by typing its number.",
        "Eyedropper", platform::MessageIcon::Information);
}

void frmmain::Picture1_MouseDown() {
    platform::Screen& screen = form_.screen();
    if (!screen.canRead()) {
        if (screen.canPickOnce())
            PickOnceThroughTheDesktop();
        else
            ShowScreenUnreadable();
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

void frmmain::SetSwatchIfDifferent(colour::ColorLong sampled) {
    if (PicColorDis.backColor() != sampled) PicColorDis.setBackColor(sampled);
}

void frmmain::ShowSwatchOnBarsAndTexts() {
    const colour::ComponentTexts sampledTexts = colour::ComponentTextsOf(PicColorDis.backColor());
    SRed.setValue(static_cast<std::int16_t>(colour::ComponentOfText(sampledTexts.red)));
    SGreen.setValue(static_cast<std::int16_t>(colour::ComponentOfText(sampledTexts.green)));
    SBlue.setValue(static_cast<std::int16_t>(colour::ComponentOfText(sampledTexts.blue)));

    WriteTextFormsIfDifferent(sampledTexts);
    if (colour::DecimalText(PicColorDis.backColor()) != Text3.text())
        Text3.setText(colour::DecimalText(PicColorDis.backColor()));
}

// A tick writes a control only where its content differs, so holding the
// dropper still over one colour rewrites nothing.
void frmmain::SampleScreenColor() {
    platform::Screen& screen = form_.screen();
    const auto pointer = screen.cursorPosition();
    if (!pointer) return;
    const auto pixel = screen.pixel(*pointer);
    if (!pixel) return;  // a point that cannot be read leaves everything as it was
    SetSwatchIfDifferent(static_cast<colour::ColorLong>(*pixel));

    // The release may run here, to completion, before the tick goes on.
    form_.processPendingEvents();

    ShowSwatchOnBarsAndTexts();
}

void frmmain::Picture1_MouseUp() {
    // A pick through the desktop ends with its answer, not with the button.
    if (form_.screen().canRead()) PutDropperBack();
}

void frmmain::PutDropperBack() {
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

// The dropper stays out of its box until the desktop's picker answers; a
// press meanwhile starts nothing more.
void frmmain::PickOnceThroughTheDesktop() {
    if (PickPending) return;
    PickPending = true;
    Picture1.setPicture(form_.picture());
    form_.screen().pickOnce([this](const platform::PickAnswer& answer) { PickAnswered(answer); });
}

// A picked colour is taken as a press, one tick over that colour and a
// release would take it; a cancel leaves everything as it was.
void frmmain::PickAnswered(const platform::PickAnswer& answer) {
    PickPending = false;
    switch (answer.outcome) {
    case platform::PickAnswer::Outcome::Picked:
        RelatedAutoDraw = 0;
        SetSwatchIfDifferent(static_cast<colour::ColorLong>(answer.colour));
        ShowSwatchOnBarsAndTexts();
        PutDropperBack();
        break;
    case platform::PickAnswer::Outcome::Cancelled: Picture1.setPicture(picture2.picture()); break;
    case platform::PickAnswer::Outcome::Unavailable:
        Picture1.setPicture(picture2.picture());
        ShowScreenUnreadable();
        break;
    }
}

}  // namespace zelquor::app
