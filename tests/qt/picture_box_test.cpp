// Picture boxes on screen: border, picture, pointer and mouse events.

#include <QMouseEvent>

#include "app/pictures.h"
#include "platform/icon_image.h"
#include "qt_fixture.h"

using namespace zelquor::platform;

namespace {

using QtPictureBoxTest = QtWindowTest;

constexpr std::uint32_t kShadow = 0xA0A0A0, kHighlight = 0xFFFFFF, kDarkShadow = 0x696969, kLight = 0xE3E3E3;

TEST_F(QtPictureBoxTest, DrawingNeverCoversTheSunkenBorder) {
    PictureBox& strip = form->pictureBox("RelatedColors");
    strip.fillRect(-50, -50, 500, 500, 0x0000FF);
    strip.refresh();
    const QImage shot = widget("RelatedColors")->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(134, 17));
    const int right = shot.width() - 1, bottom = shot.height() - 1;
    struct Case {
        int x, y;
        std::uint32_t colour;
    };
    for (const Case c : {Case{0, 0, kShadow}, Case{60, 0, kShadow}, Case{0, 8, kShadow}, Case{1, 1, kDarkShadow},
                         Case{60, 1, kDarkShadow}, Case{right, bottom, kHighlight}, Case{60, bottom, kHighlight},
                         Case{right - 1, bottom - 1, kLight}, Case{right - 1, 8, kLight}, Case{2, 2, 0x0000FF},
                         Case{right - 2, bottom - 2, 0x0000FF}}) {
        EXPECT_EQ(bgrAt(shot, c.x, c.y), c.colour) << c.x << ", " << c.y;
    }
}

// Keyboard users see which picture box has the focus: its border's inner line takes the
// highlight colour, and nothing inside the border changes.
TEST_F(QtPictureBoxTest, AFocusedBoxShowsItOnItsBorder) {
    showAndActivate();
    for (const char* name : {"Picture1", "PicColorDis", "RelatedColors", "HoldColors"}) {
        SCOPED_TRACE(name);
        QWidget* box = widget(name);
        widget("cmdChange")->setFocus();
        const QImage before = box->grab().toImage();
        EXPECT_EQ(bgrAt(before, 1, 1), kDarkShadow);
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        const QImage focused = box->grab().toImage();
        EXPECT_EQ(bgrAt(focused, 1, 1), 0xD77800u);
        EXPECT_EQ(bgrAt(focused, 0, 0), kShadow);
        EXPECT_EQ(bgrAt(focused, 2, 2), bgrAt(before, 2, 2));
    }
}

TEST_F(QtPictureBoxTest, PictureShowsAtItsOwnSizeAtTheInnerTopLeftOverTheBackColor) {
    PictureBox& box = form->pictureBox("Picture1");
    box.setPicture(zelquor::app::DropperCursor());
    const auto cursor = decodeIconFile(zelquor::app::DropperCursor().fileBytes);
    ASSERT_TRUE(cursor);
    const QImage shot = widget("Picture1")->grab().toImage();
    int opaque = 0, clear = 0;
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 29; ++x) {
            const std::uint32_t argb = cursor->pixel(x, y);
            const std::uint32_t expected = argb >> 24 ? toBgr(argb) : 0xF0F0F0u;  // transparent where the mask says so
            ASSERT_EQ(bgrAt(shot, x + 2, y + 2), expected) << x << ", " << y;
            ++(argb >> 24 ? opaque : clear);
        }
    EXPECT_GT(opaque, 0);
    EXPECT_GT(clear, 0);

    box.setPicture(Picture{});
    const QImage blank = widget("Picture1")->grab().toImage();
    for (int y = 2; y < 31; ++y)
        for (int x = 2; x < 31; ++x) ASSERT_EQ(bgrAt(blank, x, y), 0xF0F0F0u) << x << ", " << y;
}

TEST_F(QtPictureBoxTest, CustomPointerIsTheMouseIconWithItsHotSpot) {
    PictureBox& box = form->pictureBox("Picture1");
    QWidget* w = widget("Picture1");
    box.setMouseIcon(zelquor::app::DropperCursor());
    EXPECT_FALSE(w->testAttribute(Qt::WA_SetCursor)) << "an icon alone changed the pointer";

    box.setMousePointer(MousePointer::Custom);
    EXPECT_EQ(w->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(w->cursor().hotSpot(), QPoint(15, 7));
    EXPECT_EQ(w->cursor().pixmap().size(), QSize(32, 32));

    box.setMousePointer(MousePointer::Default);
    EXPECT_FALSE(w->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(QtPictureBoxTest, AnyButtonRaisesMouseDownAndUpAndAReleaseInsideClicks) {
    PictureBox& box = form->pictureBox("HoldColors");
    QWidget* w = widget("HoldColors");
    std::vector<std::string> events;
    box.onMouseDown = [&events](const MouseEventArgs& a) {
        events.push_back("down " + std::to_string(a.button) + " at " + std::to_string(int(a.x)));
    };
    box.onMouseUp = [&events](const MouseEventArgs& a) { events.push_back("up " + std::to_string(a.button)); };
    box.onClick = [&events] { events.push_back("click"); };

    struct Case {
        Qt::MouseButton button;
        QPoint releaseAt;
        std::vector<std::string> expected;
    };
    const QPoint inside(12, 8), outside(-40, 300);  // x 12 is pixel 10 of the strip's inner area
    const Case cases[] = {
        {Qt::LeftButton, inside, {"down 1 at 10", "up 1", "click"}},
        {Qt::RightButton, inside, {"down 2 at 10", "up 2", "click"}},
        {Qt::MiddleButton, inside, {"down 4 at 10", "up 4", "click"}},
        {Qt::LeftButton, outside, {"down 1 at 10", "up 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        events.clear();
        QMouseEvent press(QEvent::MouseButtonPress, inside, w->mapToGlobal(inside), c.button, c.button, {});
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, c.releaseAt, w->mapToGlobal(c.releaseAt), c.button,
                            Qt::NoButton, {});
        QApplication::sendEvent(w, &release);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(QtPictureBoxTest, MouseCoordinatesAreInTheBoxsScaleUnits) {
    PictureBox& box = form->pictureBox("PicColorDis");  // drawn in twips
    MouseEventArgs seen;
    box.onMouseDown = [&seen](const MouseEventArgs& a) { seen = a; };
    QTest::mousePress(widget("PicColorDis"), Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 7));
    EXPECT_FLOAT_EQ(seen.x, 150);
    EXPECT_FLOAT_EQ(seen.y, 75);
    EXPECT_EQ(seen.shift, 1);
    QTest::mouseRelease(widget("PicColorDis"), Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 7));
}

}  // namespace
