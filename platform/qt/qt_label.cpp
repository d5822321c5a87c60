#include "platform/qt/qt_label.h"

#include "platform/qt/label_text.h"
#include "platform/qt/qt_colours.h"
#include "platform/system_colours.h"

namespace zelquor::platform::qt {

QLabel* createLabel(const ControlDefinition& def, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment((def.align == TextAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    const std::string text = def.breakAtBlankRuns ? breakAtBlankRuns(def.caption) : std::string(def.caption);
    label->setText(QString::fromStdString(text));
    if (def.bordered) label->setFrameStyle(QFrame::Box | QFrame::Plain);

    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, paintedColour(def.backColor.value_or(system_colour::kButtonFace)));
    palette.setColor(QPalette::WindowText, paintedColour(def.foreColor.value_or(system_colour::kButtonText)));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    return label;
}

}  // namespace zelquor::platform::qt
