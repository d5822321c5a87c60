#include "platform/qt/qt_picture_box.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/fill_rect_pixels.h"
#include "platform/qt/qt_colours.h"
#include "platform/qt/qt_pictures.h"
#include "platform/system_colours.h"

namespace zelquor::platform::qt {

namespace {
int buttonNumber(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 1;
    }
}

int shiftState(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// The sunken edge of the desktop's scheme: shadow over dark shadow at the top
// and left, highlight over light at the bottom and right.
void drawSunkenBorder(QPainter& p, const QRect& r) {
    const auto edge = [&p](const QRect& box, ColourValue topLeft, ColourValue bottomRight) {
        p.setPen(paintedColour(topLeft));
        p.drawLine(box.topLeft(), box.topRight());
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.setPen(paintedColour(bottomRight));
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomRight());
    };
    constexpr auto shadow = static_cast<ColourValue>(0x80000010u), highlight = static_cast<ColourValue>(0x80000014u),
                   darkShadow = static_cast<ColourValue>(0x80000015u), light = static_cast<ColourValue>(0x80000016u);
    edge(r, shadow, highlight);
    edge(r.adjusted(1, 1, -1, -1), darkShadow, light);
}
}  // namespace

PictureBoxWidget::PictureBoxWidget(QtPictureBox& box, QWidget* parent) : QWidget(parent), box_(box) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBoxWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect inner = innerRect();
    p.fillRect(inner, paintedColour(box_.backColor_));
    p.setClipRect(inner);
    if (!box_.pictureImage_.isNull()) p.drawImage(inner.topLeft(), box_.pictureImage_);
    p.drawImage(inner.topLeft(), box_.surface_);
    p.setClipping(false);
    drawSunkenBorder(p, rect());
    // The focus shows on the border's inner line, so that nothing the box shows is covered.
    if (hasFocus()) {
        p.setPen(paintedColour(system_colour::kHighlight));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void PictureBoxWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void PictureBoxWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

MouseEventArgs PictureBoxWidget::mouseArgs(const QMouseEvent& event) const {
    const QPointF inside = event.position() - QPointF(innerRect().topLeft());
    return MouseEventArgs{buttonNumber(event.button()), shiftState(event.modifiers()),
                          static_cast<float>(inside.x()) * box_.unitsPerPixel_,
                          static_cast<float>(inside.y()) * box_.unitsPerPixel_};
}

void PictureBoxWidget::mousePressEvent(QMouseEvent* event) {
    pressedHere_ |= event->button();
    if (box_.onMouseDown) box_.onMouseDown(mouseArgs(*event));
}

// X's implicit grab sends the release here wherever the pointer is; Click
// follows only when the press began here and the release is inside the box.
void PictureBoxWidget::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressedHere = pressedHere_.testFlag(event->button());
    pressedHere_ &= ~Qt::MouseButtons(event->button());
    if (box_.onMouseUp) box_.onMouseUp(mouseArgs(*event));
    if (wasPressedHere && rect().contains(event->position().toPoint()) && box_.onClick) box_.onClick();
}

QtPictureBox::QtPictureBox(const ControlDefinition& def, const TwipsScale& scale, QWidget* parent)
    : backColor_(def.backColor.value_or(system_colour::kButtonFace)),
      picture_(def.picture),
      pictureImage_(pictureImage(def.picture)),
      unitsPerPixel_(def.scale == ScaleUnit::Pixels ? 1.0f : scale.twipsPerPixel()),
      widget_(new PictureBoxWidget(*this, parent)) {
    widget_->setGeometry(scale.rect(def));
    const QSize inner = widget_->innerRect().size().expandedTo(QSize(0, 0));
    surface_ = QImage(inner, QImage::Format_ARGB32_Premultiplied);
    surface_.fill(Qt::transparent);
}

void QtPictureBox::setBackColor(ColourValue colour) {
    backColor_ = colour;
    widget_->update();
}

void QtPictureBox::setPicture(const Picture& picture) {
    picture_ = picture;
    pictureImage_ = pictureImage(picture);
    widget_->update();
}

void QtPictureBox::setMouseIcon(const Picture& icon) {
    mouseIcon_ = icon;
    applyPointer();
}

void QtPictureBox::setMousePointer(MousePointer pointer) {
    pointer_ = pointer;
    applyPointer();
}

void QtPictureBox::applyPointer() {
    if (pointer_ == MousePointer::Custom && !mouseIcon_.empty())
        widget_->setCursor(pictureCursor(mouseIcon_));
    else
        widget_->unsetCursor();
}

void QtPictureBox::fillRect(float x1, float y1, float x2, float y2, ColourValue colour) {
    const auto area = fillRectPixels(x1, y1, x2, y2, unitsPerPixel_, surface_.width(), surface_.height());
    if (!area) return;
    const QRgb painted = paintedColour(colour).rgb();
    for (int y = area->top; y <= area->bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(surface_.scanLine(y));
        std::fill(line + area->left, line + area->right + 1, painted);
    }
    widget_->update();  // shown at the next repaint, at the latest when the handler returns
}

void QtPictureBox::refresh() { widget_->repaint(); }

}  // namespace zelquor::platform::qt
