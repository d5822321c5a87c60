#pragma once

#include <QScrollBar>

#include "platform/toolkit.h"

namespace zelquor::platform::qt {

// A horizontal scroll bar whose keys move it as on Windows: Right, Down and
// PgDn increase, Left, Up and PgUp decrease, Home and End go to the ends.
// (Qt's horizontal bar reverses Left and Right by default.)
class WindowsKeysScrollBar final : public QScrollBar {
public:
    explicit WindowsKeysScrollBar(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// How Qt's signals become the bar's events:
// - a value set from code raises Change, inside the assignment, only when it
//   differs (QScrollBar::setValue emits valueChanged synchronously, and only
//   on a change);
// - the user's arrow clicks, trough clicks and keys raise Change for every
//   value they produce;
// - while the thumb is held, every move raises Scroll, so the displays follow
//   it live; letting go raises Change once when the thumb ended elsewhere than
//   it started, so the final value always arrives as a Change too.
class QtScrollBar final : public ScrollBar {
public:
    QtScrollBar(const ControlDefinition& def, QWidget* parent);

    std::int16_t value() const override;
    void setValue(std::int16_t value) override;

    QScrollBar* widget() const { return bar_; }

private:
    void raise(const std::function<void()>& event) {
        if (event) event();
    }

    WindowsKeysScrollBar* bar_;
    bool assigning_ = false;
    int valueAtPress_ = 0;
};

}  // namespace zelquor::platform::qt
