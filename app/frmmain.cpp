#include "app/frmmain.h"

#include <string>

namespace zelquor::app {

frmmain::frmmain(platform::Form& form, RegistryFactory makeRegistry)
    : form_(form),
      makeRegistry_(makeRegistry ? std::move(makeRegistry) : [] { return std::make_unique<store::clsRegistry>(); }),
      SRed(form.scrollBar("SRed")),
      SGreen(form.scrollBar("SGreen")),
      SBlue(form.scrollBar("SBlue")),
      Text1(form.textBox("Text1")),
      Text2(form.textBox("Text2")),
      Text3(form.textBox("Text3")),
      txtbefore(form.textBox("txtbefore")),
      Picture1(form.pictureBox("Picture1")),
      PicColorDis(form.pictureBox("PicColorDis")),
      RelatedColors(form.pictureBox("RelatedColors")),
      HoldColors(form.pictureBox("HoldColors")),
      cmdChange(form.commandButton("cmdChange")),
      picture2(form.image("picture2")),
      Timer1(form.timer("Timer1")) {
    WireEvents();
}

frmmain::~frmmain() = default;

void frmmain::Form_Load() {
    form_.setTopmost();
    Picture1.setMouseIcon(picture2.picture());
    Picture1.setPicture(picture2.picture());
    RelatedAutoDraw = -1;
    ShowWhereTheColourIsStored();
    ReadStoredFontColor();
}

}  // namespace zelquor::app
