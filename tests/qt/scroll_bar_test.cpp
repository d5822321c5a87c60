// What the user does to a colour bar, and the events it raises.

#include <memory>

#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include "qt_fixture.h"

using namespace zelquor::platform;

namespace {

class QtScrollBarTest : public QtWindowTest {
protected:
    void SetUp() override {
        QtWindowTest::SetUp();
        showAndActivate();
        bar = &form->scrollBar("SRed");
        widget = qobject_cast<QScrollBar*>(form->widget("SRed"));
        ASSERT_NE(widget, nullptr);
        bar->onChange = [this] { changes.push_back(bar->value()); };
        bar->onScroll = [this] { scrolls.push_back(bar->value()); };
    }

    QPoint centreOf(QStyle::SubControl part) const {
        QStyleOptionSlider option;
        option.initFrom(widget);
        option.orientation = Qt::Horizontal;
        option.minimum = widget->minimum();
        option.maximum = widget->maximum();
        option.sliderPosition = option.sliderValue = widget->value();
        option.singleStep = widget->singleStep();
        option.pageStep = widget->pageStep();
        option.upsideDown = widget->invertedAppearance();
        option.subControls = QStyle::SC_All;
        return widget->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, widget).center();
    }
    void sendMouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    ScrollBar* bar = nullptr;
    QScrollBar* widget = nullptr;
    std::vector<int> changes, scrolls;
};

TEST_F(QtScrollBarTest, KeysMoveTheBarAsOnWindowsAndRaiseChange) {
    bar->setValue(100);
    changes.clear();
    widget->setFocus();
    struct Case {
        Qt::Key key;
        int value;
    };
    for (const Case c : {Case{Qt::Key_Right, 101}, Case{Qt::Key_PageDown, 111}, Case{Qt::Key_Left, 110},
                         Case{Qt::Key_PageUp, 100}, Case{Qt::Key_Down, 101}, Case{Qt::Key_Up, 100},
                         Case{Qt::Key_End, 255}, Case{Qt::Key_Right, 255}, Case{Qt::Key_Home, 0}}) {
        const std::unique_ptr<char[]> keyName(QTest::toString(c.key));  // the caller owns the name
        SCOPED_TRACE(keyName.get());
        const std::size_t before = changes.size();
        const bool moves = bar->value() != c.value;
        QTest::keyClick(widget, c.key);
        EXPECT_EQ(bar->value(), c.value);
        EXPECT_EQ(changes.size(), before + (moves ? 1 : 0));
    }
    EXPECT_TRUE(scrolls.empty());
}

TEST_F(QtScrollBarTest, ClicksOnTheArrowsAndTroughStepByOneAndTen) {
    bar->setValue(100);
    changes.clear();
    struct Case {
        QStyle::SubControl part;
        int value;
    };
    for (const Case c : {Case{QStyle::SC_ScrollBarAddLine, 101}, Case{QStyle::SC_ScrollBarSubLine, 100},
                         Case{QStyle::SC_ScrollBarAddPage, 110}, Case{QStyle::SC_ScrollBarSubPage, 100}}) {
        SCOPED_TRACE(c.part);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, centreOf(c.part));
        EXPECT_EQ(bar->value(), c.value);
    }
    EXPECT_EQ(changes, (std::vector<int>{101, 100, 110, 100}));
    EXPECT_TRUE(scrolls.empty());
}

TEST_F(QtScrollBarTest, DraggingTheThumbScrollsLiveAndEndsWithOneChange) {
    const QPoint thumb = centreOf(QStyle::SC_ScrollBarSlider);
    sendMouse(QEvent::MouseButtonPress, thumb, Qt::LeftButton);
    ASSERT_TRUE(widget->isSliderDown());
    for (int dx : {10, 20, 30}) sendMouse(QEvent::MouseMove, thumb + QPoint(dx, 0), Qt::LeftButton);
    ASSERT_EQ(scrolls.size(), 3u);
    EXPECT_LT(scrolls[0], scrolls[1]);
    EXPECT_LT(scrolls[1], scrolls[2]);
    EXPECT_TRUE(changes.empty()) << "Change came while the thumb was held";

    sendMouse(QEvent::MouseButtonRelease, thumb + QPoint(30, 0), Qt::NoButton);
    EXPECT_EQ(changes, std::vector<int>{scrolls.back()});
    EXPECT_EQ(bar->value(), scrolls.back());
}

TEST_F(QtScrollBarTest, AThumbLetGoWhereItStartedRaisesNoChange) {
    const QPoint thumb = centreOf(QStyle::SC_ScrollBarSlider);
    sendMouse(QEvent::MouseButtonPress, thumb, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, thumb + QPoint(20, 0), Qt::LeftButton);
    sendMouse(QEvent::MouseMove, thumb, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, thumb, Qt::NoButton);
    EXPECT_EQ(scrolls, (std::vector<int>{scrolls.front(), 0}));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(QtScrollBarTest, AssigningDuringADragRaisesChangeNotScroll) {
    const QPoint thumb = centreOf(QStyle::SC_ScrollBarSlider);
    sendMouse(QEvent::MouseButtonPress, thumb, Qt::LeftButton);
    bar->setValue(77);
    EXPECT_EQ(changes, std::vector<int>{77});
    EXPECT_TRUE(scrolls.empty());
    sendMouse(QEvent::MouseButtonRelease, thumb, Qt::NoButton);
}

}  // namespace
