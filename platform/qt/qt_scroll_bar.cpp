#include "platform/qt/qt_scroll_bar.h"

#include <QKeyEvent>

namespace zelquor::platform::qt {

WindowsKeysScrollBar::WindowsKeysScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void WindowsKeysScrollBar::keyPressEvent(QKeyEvent* event) {
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: action = SliderSingleStepSub; break;
    case Qt::Key_Right:
    case Qt::Key_Down: action = SliderSingleStepAdd; break;
    case Qt::Key_PageUp: action = SliderPageStepSub; break;
    case Qt::Key_PageDown: action = SliderPageStepAdd; break;
    case Qt::Key_Home: action = SliderToMinimum; break;
    case Qt::Key_End: action = SliderToMaximum; break;
    default: QScrollBar::keyPressEvent(event); return;
    }
    triggerAction(action);
    event->accept();
}

QtScrollBar::QtScrollBar(const ControlDefinition& def, QWidget* parent) : bar_(new WindowsKeysScrollBar(parent)) {
    bar_->setRange(def.min, def.max);
    bar_->setSingleStep(def.smallChange);
    bar_->setPageStep(def.largeChange);
    bar_->setValue(def.value);  // before any connection: the stored value raises nothing

    QObject::connect(bar_, &QScrollBar::valueChanged, bar_, [this](int) {
        if (bar_->isSliderDown() && !assigning_)
            raise(onScroll);
        else
            raise(onChange);
    });
    QObject::connect(bar_, &QScrollBar::sliderPressed, bar_, [this] { valueAtPress_ = bar_->value(); });
    QObject::connect(bar_, &QScrollBar::sliderReleased, bar_, [this] {
        if (bar_->value() != valueAtPress_) raise(onChange);
    });
}

std::int16_t QtScrollBar::value() const { return static_cast<std::int16_t>(bar_->value()); }

void QtScrollBar::setValue(std::int16_t value) {
    // A value outside Min..Max is held to the nearest end, as QScrollBar does.
    struct Assigning {
        bool& flag;
        bool saved;
        explicit Assigning(bool& f) : flag(f), saved(f) { flag = true; }
        ~Assigning() { flag = saved; }
    } assigning(assigning_);
    bar_->setValue(value);
}

}  // namespace zelquor::platform::qt
