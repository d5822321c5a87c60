// The timer's ticks and the modal message box.

#include <QElapsedTimer>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include "qt_fixture.h"

using namespace zelquor::platform;

namespace {

using QtTimerTest = QtWindowTest;

// Waits for a condition while the event loop runs; false if it never came.
template <class Condition>
bool eventually(Condition condition, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

TEST_F(QtTimerTest, TicksOnlyWhileEnabled) {
    Timer& timer = form->timer("Timer1");
    int ticks = 0;
    timer.onTimer = [&ticks] { ++ticks; };
    QTest::qWait(20);
    EXPECT_EQ(ticks, 0);
    timer.setEnabled(true);
    EXPECT_TRUE(eventually([&ticks] { return ticks >= 3; }));
    timer.setEnabled(false);
    const int stoppedAt = ticks;
    QTest::qWait(20);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(QtTimerTest, ATickThatProcessesEventsIsNeverEnteredByTheNext) {
    Timer& timer = form->timer("Timer1");
    int depth = 0, deepest = 0, ticks = 0;
    timer.onTimer = [&] {
        ++ticks;
        deepest = std::max(deepest, ++depth);
        QThread::msleep(3);  // the next timeout is due before this tick ends
        form->processPendingEvents();
        --depth;
    };
    timer.setEnabled(true);
    EXPECT_TRUE(eventually([&ticks] { return ticks >= 5; }));
    timer.setEnabled(false);
    EXPECT_EQ(deepest, 1);
}

TEST_F(QtTimerTest, ATickCanStopItsOwnTimer) {
    Timer& timer = form->timer("Timer1");
    int ticks = 0;
    timer.onTimer = [&] {
        ++ticks;
        timer.setEnabled(false);
    };
    timer.setEnabled(true);
    ASSERT_TRUE(eventually([&ticks] { return ticks >= 1; }));
    QTest::qWait(20);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.enabled());
}

TEST_F(QtWindowTest, MessageBoxIsModalWithItsTitleTextAndIcon) {
    showAndActivate();
    struct Case {
        MessageIcon icon;
        QMessageBox::Icon shown;
    };
    for (const Case c :
         {Case{MessageIcon::Information, QMessageBox::Information}, Case{MessageIcon::Stop, QMessageBox::Critical}}) {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool modal = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            modal = box->isModal();
            box->button(QMessageBox::Ok)->click();
        });
        form->messageBox("Your Color Has Been Changed", "Success", c.icon);
        EXPECT_EQ(title, "Success");
        EXPECT_EQ(text, "Your Color Has Been Changed");
        EXPECT_EQ(icon, c.shown);
        EXPECT_TRUE(modal);
    }
}

}  // namespace
