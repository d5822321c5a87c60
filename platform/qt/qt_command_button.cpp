#include "platform/qt/qt_command_button.h"

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <qdrawutil.h>

#include "platform/qt/qt_colours.h"
#include "platform/system_colours.h"

namespace zelquor::platform::qt {

FaceButton::FaceButton(std::optional<QColor> face, QWidget* parent) : QPushButton(parent), face_(face) {}

void FaceButton::paintEvent(QPaintEvent* event) {
    if (!face_) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    const QBrush fill(*face_);
    qDrawWinButton(&p, rect(), palette(), isDown(), &fill);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(4, 4, -4, -4);
        option.backgroundColor = *face_;
        p.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

QtCommandButton::QtCommandButton(const ControlDefinition& def, QWidget* parent)
    : button_(new FaceButton(
          def.graphicalFace ? std::optional<QColor>(paintedColour(def.backColor.value_or(system_colour::kButtonFace)))
                            : std::nullopt,
          parent)) {
    if (!def.graphicalFace)
        button_->setText(QString::fromUtf8(def.caption.data(), static_cast<qsizetype>(def.caption.size())));
    button_->setFocusPolicy(Qt::StrongFocus);
    // Enter clicks a focused button as Space does, also outside a dialog.
    button_->setAutoDefault(true);
    QObject::connect(button_, &QPushButton::clicked, button_, [this] {
        if (onClick) onClick();
    });
}

}  // namespace zelquor::platform::qt
