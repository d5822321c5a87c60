#pragma once

#include <optional>
#include <string>

#include <QPushButton>

#include "platform/toolkit.h"

namespace zelquor::platform::qt {

// A push button; with a graphical face it shows only its BackColor inside a
// raised edge, and no text.
class FaceButton final : public QPushButton {
public:
    FaceButton(std::optional<QColor> face, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> face_;
};

class QtCommandButton final : public CommandButton {
public:
    QtCommandButton(const ControlDefinition& def, QWidget* parent);

    std::string toolTip() const override { return button_->toolTip().toStdString(); }
    void setToolTip(const std::string& text) override { button_->setToolTip(QString::fromStdString(text)); }

    QPushButton* widget() const { return button_; }

private:
    FaceButton* button_;
};

}  // namespace zelquor::platform::qt
