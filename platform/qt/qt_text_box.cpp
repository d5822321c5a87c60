#include "platform/qt/qt_text_box.h"

#include "platform/qt/qt_colours.h"
#include "platform/system_colours.h"

namespace zelquor::platform::qt {

QtTextBox::QtTextBox(const ControlDefinition& def, QWidget* parent) : edit_(new QLineEdit(parent)) {
    edit_->setText(QString::fromUtf8(def.caption.data(), static_cast<qsizetype>(def.caption.size())));
    edit_->setFrame(!def.flatBorder);
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, paintedColour(def.backColor.value_or(system_colour::kWindow)));
    palette.setColor(QPalette::Text, paintedColour(def.foreColor.value_or(system_colour::kWindowText)));
    edit_->setPalette(palette);
    edit_->setFocusPolicy(Qt::StrongFocus);
    edit_->setMaxLength(static_cast<int>(kTextBoxCapacity));
}

}  // namespace zelquor::platform::qt
