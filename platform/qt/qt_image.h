#pragma once

#include <QLabel>

#include "platform/toolkit.h"

namespace zelquor::platform::qt {

// Shows its picture at its own size, without a border.
class QtImage final : public Image {
public:
    QtImage(const ControlDefinition& def, QWidget* parent);

    Picture picture() const override { return picture_; }
    QLabel* widget() const { return label_; }

private:
    Picture picture_;
    QLabel* label_;
};

}  // namespace zelquor::platform::qt
