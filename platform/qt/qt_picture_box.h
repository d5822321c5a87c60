#pragma once

#include <QImage>
#include <QWidget>

#include "platform/qt/twips_scale.h"
#include "platform/toolkit.h"

namespace zelquor::platform::qt {

class QtPictureBox;

// What a picture box shows: a 2-pixel sunken border around its background
// colour, its Picture at the inner area's top-left corner, and the persistent
// drawing surface over both.
class PictureBoxWidget final : public QWidget {
public:
    static constexpr int kBorder = 2;

    PictureBoxWidget(QtPictureBox& box, QWidget* parent);

    QRect innerRect() const { return rect().adjusted(kBorder, kBorder, -kBorder, -kBorder); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MouseEventArgs mouseArgs(const QMouseEvent& event) const;

    QtPictureBox& box_;
    Qt::MouseButtons pressedHere_;
};

class QtPictureBox final : public PictureBox {
public:
    QtPictureBox(const ControlDefinition& def, const TwipsScale& scale, QWidget* parent);

    ColourValue backColor() const override { return backColor_; }
    void setBackColor(ColourValue colour) override;
    Picture picture() const override { return picture_; }
    void setPicture(const Picture& picture) override;
    void setMouseIcon(const Picture& icon) override;
    Picture mouseIcon() const override { return mouseIcon_; }
    void setMousePointer(MousePointer pointer) override;
    MousePointer mousePointer() const override { return pointer_; }

    float scaleWidth() const override { return static_cast<float>(surface_.width()) * unitsPerPixel_; }
    float scaleHeight() const override { return static_cast<float>(surface_.height()) * unitsPerPixel_; }
    void fillRect(float x1, float y1, float x2, float y2, ColourValue colour) override;
    void refresh() override;

    QWidget* widget() const { return widget_; }

private:
    friend class PictureBoxWidget;
    void applyPointer();

    ColourValue backColor_;
    Picture picture_, mouseIcon_;
    QImage pictureImage_;
    MousePointer pointer_ = MousePointer::Default;
    float unitsPerPixel_;
    QImage surface_;  // the persistent drawing: transparent where nothing has been drawn
    PictureBoxWidget* widget_;
};

}  // namespace zelquor::platform::qt
