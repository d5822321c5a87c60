#pragma once

#include <QLineEdit>

#include "platform/text_capacity.h"
#include "text/utf.h"
#include "platform/toolkit.h"

namespace zelquor::platform::qt {

class QtTextBox final : public TextBox {
public:
    QtTextBox(const ControlDefinition& def, QWidget* parent);

    std::string text() const override { return edit_->text().toStdString(); }
    // QLineEdit announces the change, but nothing of the form listens to it. Cut before Qt sees
    // it, which would cut through a surrogate pair.
    void setText(const std::string& text) override {
        const std::string_view kept = text::FirstUtf16Units(text, kTextBoxCapacity);
        edit_->setText(QString::fromUtf8(kept.data(), static_cast<qsizetype>(kept.size())));
    }

    QLineEdit* widget() const { return edit_; }

private:
    QLineEdit* edit_;
};

}  // namespace zelquor::platform::qt
