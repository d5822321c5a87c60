// The window built from its definition: places, frame, focus order, faces.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/label_text.h"
#include "platform/qt/qt_label.h"
#include "platform/system_colours.h"
#include "qt_fixture.h"

using namespace zelquor::platform;

namespace {

TEST_F(QtWindowTest, ControlsStandWhereTheDefinitionPutsThemInPixels) {
    struct Case {
        const char* name;
        QRect pixels;  // from the container's top-left corner
        const char* container;
    };
    const Case cases[] = {
        {"Picture1", {8, 16, 33, 33}, "frmmain"},       {"PicColorDis", {152, 16, 249, 49}, "frmmain"},
        {"RelatedColors", {8, 88, 134, 17}, "frmmain"}, {"HoldColors", {8, 104, 134, 17}, "frmmain"},
        {"Command11", {152, 96, 25, 25}, "frmmain"},  // row 1, column 1
        {"Command8", {376, 128, 25, 25}, "frmmain"},  // row 2, column 8
        {"SRed", {44, 128, 101, 17}, "frmmain"},        {"SBlue", {44, 160, 101, 17}, "frmmain"},
        {"cmdChange", {152, 160, 249, 17}, "frmmain"},  {"Text3", {64, 184, 337, 19}, "frmmain"},
        {"Label1", {0, 208, 65, 41}, "frmmain"},        {"Frame1", {8, 256, 393, 185}, "frmmain"},
        {"Label2", {8, 16, 377, 161}, "Frame1"},        {"txtsite", {80, 40, 297, 19}, "Frame1"},
        {"Text1", {40, 568, 101, 17}, "frmmain"},  // below the client area
        {"picture2", {288, 592, 32, 32}, "frmmain"},    {"txtlong", {40, 606, 101, 17}, "frmmain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = widget(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), c.pixels);
        EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(c.container));
    }
}

// Every control of the definition, not only those above: its widget stands in
// its container at its place in twips, 15 to a pixel at 96 dpi.
TEST_F(QtWindowTest, EveryControlHasItsWidgetAtItsDefinedPlace) {
    for (const auto& def : zelquor::app::frmmainDefinition().controls) {
        if (def.kind == ControlKind::Timer) continue;
        SCOPED_TRACE(std::string(def.name));
        QWidget* w = widget(std::string(def.name).c_str());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(def.left / 15, def.top / 15, def.width / 15, def.height / 15));
        const std::string_view container = def.container.empty() ? "frmmain" : def.container;
        EXPECT_EQ(w->parentWidget()->objectName().toStdString(), container);
    }
}

TEST_F(QtWindowTest, WindowIsAFixedDialogFrameAtItsPlace) {
    QWidget& window = form->window();
    EXPECT_EQ(window.minimumSize(), QSize(405, 449));
    EXPECT_EQ(window.maximumSize(), QSize(405, 449));
    EXPECT_EQ(window.geometry(), QRect(155, 60, 405, 449));
    EXPECT_EQ(window.windowTitle(), QString(31, QChar(' ')) + "-=[ Zelquor ]=-");
    EXPECT_FALSE(window.windowIcon().isNull());

    const Qt::WindowFlags flags = window.windowFlags();
    for (auto wanted : {Qt::Window, Qt::CustomizeWindowHint, Qt::WindowTitleHint, Qt::WindowCloseButtonHint})
        EXPECT_TRUE(flags.testFlag(wanted)) << wanted;
    for (auto unwanted : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowStaysOnTopHint})
        EXPECT_FALSE(flags.testFlag(unwanted)) << unwanted;
}

TEST_F(QtWindowTest, TopmostAddsTheHintWithoutShowingOrMoving) {
    QWidget& window = form->window();
    form->setTopmost();
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(155, 60, 405, 449));
}

TEST_F(QtWindowTest, TabWalksTheControlsByTabIndexAndWrapsAround) {
    QStringList expected{"cmdChange", "Text3"};
    for (int i = 1; i <= 16; ++i) expected << QStringLiteral("Command%1").arg(i);
    expected << "txtbefore"
             << "txtsite"
             << "txtlong"
             << "Text2"
             << "Text1"
             << "SBlue"
             << "SGreen"
             << "SRed"
             << "PicColorDis"
             << "HoldColors"
             << "RelatedColors"
             << "Picture1"
             << "cmdChange";

    showAndActivate();
    QStringList walked{focusedName()};
    while (walked.size() < expected.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << focusedName();
    }
    EXPECT_EQ(walked.join(", ").toStdString(), expected.join(", ").toStdString());
}

TEST_F(QtWindowTest, AltAMovesTheFocusIntoTheAboutPanel) {
    showAndActivate();
    ASSERT_EQ(focusedName(), "cmdChange");
    QTest::keyClick(&form->window(), Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(focusedName(), "txtsite");
}

TEST_F(QtWindowTest, SpaceAndEnterClickTheFocusedButton) {
    showAndActivate();
    int clicks = 0;
    form->commandButton("cmdChange").onClick = [&clicks] { ++clicks; };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(clicks, 2);
}

TEST_F(QtWindowTest, GraphicalButtonsShowTheirColourAndNoText) {
    for (const auto& def : zelquor::app::frmmainDefinition().controls) {
        if (!def.graphicalFace) continue;
        SCOPED_TRACE(std::string(def.name));
        auto* button = qobject_cast<QPushButton*>(widget(std::string(def.name).c_str()));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->text().isEmpty());
        const QImage face = button->grab().toImage();
        const std::uint32_t colour = resolveColour(*def.backColor);
        EXPECT_EQ(bgrAt(face, face.width() / 2, face.height() / 2), colour);
        EXPECT_EQ(bgrAt(face, 3, face.height() / 2), colour);
    }
    EXPECT_EQ(qobject_cast<QPushButton*>(widget("cmdChange"))->text(), "Change The Color");
}

TEST_F(QtWindowTest, FontsAreArialAtTheirSizes) {
    EXPECT_EQ(form->window().font().family(), "Arial");
    EXPECT_DOUBLE_EQ(form->window().font().pointSizeF(), 8.0);
    for (const char* name : {"Text1", "Text2", "txtlong", "Label8", "Label4"}) {
        SCOPED_TRACE(name);
        EXPECT_DOUBLE_EQ(widget(name)->font().pointSizeF(), 8.25);
    }
    EXPECT_DOUBLE_EQ(widget("Text3")->font().pointSizeF(), 8.0);
}

TEST_F(QtWindowTest, AboutPanelGivesEachPieceALineOfItsOwnWithTheSiteBesideIt) {
    auto* about = qobject_cast<QLabel*>(widget("Label2"));
    ASSERT_NE(about, nullptr);
    const QStringList lines = about->text().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], " Tnx For Using Zelquor");
    EXPECT_EQ(lines[2], "Site:");
    EXPECT_TRUE(lines[4].startsWith("Description: "));
    EXPECT_EQ(qobject_cast<QGroupBox*>(widget("Frame1"))->title(), "&About");

    // The site's box covers the third line's row, to the right of "Site:".
    const QFontMetrics metrics(about->font());
    const int siteLineTop = about->y() + 2 * metrics.lineSpacing();
    const QRect site = widget("txtsite")->geometry();
    EXPECT_LE(site.top(), siteLineTop + metrics.ascent());
    EXPECT_GE(site.bottom(), siteLineTop + metrics.ascent());
    EXPECT_GT(site.left(), about->x() + metrics.horizontalAdvance("Site:"));
}

// Every label's lines stand inside it and clear of every control lying on it: the site's box
// covers no line of the about text, so "Creditz: Brannoc" stands whole below it.
TEST_F(QtWindowTest, NoControlOnALabelCoversAnyOfItsLines) {
    bool creditsSeen = false;
    for (const auto& def : zelquor::app::frmmainDefinition().controls) {
        if (def.kind != ControlKind::Label) continue;
        SCOPED_TRACE(std::string(def.name));
        auto* label = dynamic_cast<zelquor::platform::qt::QtLabel*>(widget(std::string(def.name).c_str()));
        ASSERT_NE(label, nullptr);
        const QObjectList& siblings = label->parentWidget()->children();
        for (const auto& line : label->lines()) {
            if (line.text.isEmpty()) continue;
            SCOPED_TRACE(line.text.toStdString());
            creditsSeen = creditsSeen || line.text == "Creditz: Brannoc";
            for (qsizetype i = siblings.indexOf(label) + 1; i < siblings.size(); ++i) {
                const auto* above = qobject_cast<const QWidget*>(siblings[i]);
                if (!above || above->isHidden()) continue;
                EXPECT_FALSE(line.box.intersected(label->rect()).translated(label->pos()).intersects(above->geometry()))
                    << above->objectName().toStdString();
            }
        }
    }
    EXPECT_TRUE(creditsSeen);
}

TEST(BlankRunsTest, RunsOfTwoOrMoreBlanksBecomeLineBreaks) {
    struct Case {
        const char* caption;
        const char* lines;
    };
    for (const Case c : {Case{"a  b", "a\nb"}, Case{" a b ", " a b "}, Case{"a     b   c", "a\nb\nc"},
                         Case{"a  ", "a\n"}, Case{"", ""}, Case{"  a", "\na"}}) {
        EXPECT_EQ(qt::breakAtBlankRuns(c.caption), c.lines) << '"' << c.caption << '"';
    }
}

TEST(TwipsScaleTest, ScalesWithTheLogicalDpi) {
    struct Case {
        double dpi;
        int twips, pixels;
    };
    for (const Case c : {Case{96, 6075, 405}, Case{96, 255, 17}, Case{120, 6075, 506}, Case{192, 255, 34}}) {
        EXPECT_EQ(qt::TwipsScale(c.dpi).pixels(c.twips), c.pixels) << c.dpi << " dpi, " << c.twips;
    }
}

}  // namespace

namespace {

TEST_F(QtWindowTest, WithoutAnXServerTheScreenSaysItCannotBeRead) {
    Screen& screen = form->screen();
    EXPECT_FALSE(screen.canRead());
    EXPECT_EQ(screen.cursorPosition(), std::nullopt);
    EXPECT_EQ(screen.pixel({10, 10}), std::nullopt);
}

}  // namespace
