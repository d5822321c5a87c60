#pragma once

#include <QLineEdit>

#include "platform/toolkit.h"

namespace zelquor::platform::qt {

class QtTextBox final : public TextBox {
public:
    QtTextBox(const ControlDefinition& def, QWidget* parent);

    std::string text() const override { return edit_->text().toStdString(); }
    // QLineEdit announces the change, but nothing of the form listens to it.
    void setText(const std::string& text) override { edit_->setText(QString::fromStdString(text)); }

    QLineEdit* widget() const { return edit_; }

private:
    QLineEdit* edit_;
};

}  // namespace zelquor::platform::qt
