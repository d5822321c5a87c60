// The screen read straight from the X server: pointer and pixels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>

#include "platform/qt/x11_screen.h"

using namespace zelquor::platform;
using zelquor::platform::qt::X11Screen;

namespace {

// A plain window of one colour, mapped at a known place (no window manager
// runs, so the place is the one asked for).
std::unique_ptr<QWidget> colouredWindow(QColor colour, QRect place) {
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setGeometry(place);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Exposed is not yet painted: wait until the server shows the colour.
    const std::uint32_t bgr = static_cast<std::uint32_t>(colour.red() | colour.green() << 8 | colour.blue() << 16);
    X11Screen screen;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return screen.pixel({place.x(), place.y()}) == bgr;
    })) << "the window at "
        << place.x() << ", " << place.y() << " never showed its colour";
    return window;
}

TEST(X11ScreenTest, ReadsThePixelsOfAnyWindowAsBgr) {
    X11Screen screen;
    ASSERT_TRUE(screen.canRead());
    auto orange = colouredWindow(QColor(200, 100, 50), QRect(100, 100, 60, 40));
    auto teal = colouredWindow(QColor(0, 128, 128), QRect(300, 200, 20, 20));
    struct Case {
        int x, y;
        std::uint32_t colour;
    };
    for (const Case c : {Case{100, 100, 0x3264C8}, Case{159, 139, 0x3264C8}, Case{310, 210, 0x808000}}) {
        EXPECT_EQ(screen.pixel({c.x, c.y}), std::optional<std::uint32_t>(c.colour)) << c.x << ", " << c.y;
    }
}

TEST(X11ScreenTest, ReadsTheProgramsOwnWindowAtScreenPointsAndNothingOffIt) {
    X11Screen screen;
    auto own = colouredWindow(QColor(200, 100, 50), QRect(100, 100, 60, 40));
    auto above = colouredWindow(QColor(0, 128, 128), QRect(400, 300, 20, 20));
    const auto window = static_cast<std::uint32_t>(own->winId());
    struct Case {
        int x, y;
        std::optional<std::uint32_t> colour;
    };
    for (const Case c : {Case{100, 100, 0x3264C8}, Case{159, 139, 0x3264C8}, Case{160, 120, std::nullopt},
                         Case{99, 100, std::nullopt}, Case{410, 310, std::nullopt}}) {
        EXPECT_EQ(screen.pixelOfWindow(window, {c.x, c.y}), c.colour) << c.x << ", " << c.y;
    }
    EXPECT_EQ(screen.pixelOfWindow(0, {100, 100}), std::nullopt);
}

TEST(X11ScreenTest, PointsOffTheScreenCannotBeRead) {
    X11Screen screen;
    for (const ScreenPoint p : {ScreenPoint{-1, 0}, ScreenPoint{0, -1}, ScreenPoint{640, 0}, ScreenPoint{0, 480}}) {
        EXPECT_EQ(screen.pixel(p), std::nullopt) << p.x << ", " << p.y;
    }
}

TEST(X11ScreenTest, FollowsThePointer) {
    X11Screen screen;
    for (const QPoint p : {QPoint(10, 20), QPoint(639, 479), QPoint(321, 123)}) {
        QCursor::setPos(p);
        const auto position = screen.cursorPosition();
        ASSERT_TRUE(position);
        EXPECT_EQ(QPoint(position->x, position->y), p);
    }
}

TEST(X11ScreenTest, ANullConnectionReadsNothing) {
    X11Screen screen(nullptr);
    EXPECT_FALSE(screen.canRead());
    EXPECT_EQ(screen.cursorPosition(), std::nullopt);
    EXPECT_EQ(screen.pixel({1, 1}), std::nullopt);
}

}  // namespace
