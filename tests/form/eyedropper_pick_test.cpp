#include "form_fixture.h"

#include <optional>
#include <ostream>
#include <vector>

#include "colour/colour_long.h"
#include "platform/system_colours.h"

// The eyedropper on a desktop that cannot be read live but has a picker of its
// own: a press asks the desktop once, and its answer is taken as a release.

namespace {

using zelquor::colour::ComposeColour;
using zelquor::platform::PickAnswer;

// Everything the user can see change, and what the next operations depend on.
struct Seen {
    std::int32_t swatch;
    std::vector<int> bars;
    std::vector<std::string> texts;
    std::vector<std::int32_t> history;
    std::vector<std::uint32_t> related, held;
    int relatedRefreshes;
    std::int16_t relatedAutoDraw;
    bool dropperInItsBox, timerEnabled;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
    *os << "swatch " << s.swatch << ", bars " << s.bars[0] << "/" << s.bars[1] << "/" << s.bars[2] << ", texts "
        << s.texts[0] << " " << s.texts[1] << " " << s.texts[2] << ", history[0] " << s.history[0]
        << ", related refreshes " << s.relatedRefreshes << ", RelatedAutoDraw " << s.relatedAutoDraw
        << ", dropper in its box " << s.dropperInItsBox << ", timer " << s.timerEnabled;
}

class EyedropperPickTest : public FormTest {
protected:
    zelquor::platform::headless::ScriptedScreen& screen() { return form->scriptedScreen(); }

    void UseTheDesktopsPicker() {
        screen().setReadable(false);
        screen().setPickable(true);
    }

    Seen seen() {
        Seen s{swatch(),
               {},
               {},
               {},
               {},
               {},
               box("RelatedColors").refreshCount(),
               window->RelatedAutoDraw,
               !box("Picture1").picture().empty(),
               form->manualTimer("Timer1").enabled()};
        for (const char* b : {"SRed", "SGreen", "SBlue"}) s.bars.push_back(bar(b).value());
        for (const char* t : {"Text1", "Text2", "Text3"}) s.texts.push_back(text(t).text());
        s.history.assign(window->HeldColorList.begin(), window->HeldColorList.end());
        for (int x = 0; x < box("RelatedColors").innerWidth(); ++x)
            s.related.push_back(box("RelatedColors").pixelAt(x, 3));
        for (int x = 0; x < box("HoldColors").innerWidth(); ++x) s.held.push_back(box("HoldColors").pixelAt(x, 3));
        return s;
    }

    void pressAndRelease() {
        box("Picture1").mouseDown();
        box("Picture1").mouseUp();
    }
};

TEST_F(EyedropperPickTest, APickedColourIsTakenExactlyAsALiveClickOverItTakesIt) {
    const std::int32_t picked = ComposeColour(200, 100, 50);
    screen().fill(picked);
    box("Picture1").mouseDown();
    ASSERT_TRUE(form->manualTimer("Timer1").tick());
    box("Picture1").mouseUp();
    const Seen live = seen();

    window.reset();
    StartWindow();
    UseTheDesktopsPicker();
    pressAndRelease();
    ASSERT_TRUE(screen().pickPending());
    EXPECT_TRUE(box("Picture1").picture().empty()) << "the dropper is out while the desktop's picker runs";
    EXPECT_EQ(swatch(), zelquor::platform::system_colour::kButtonFace) << "nothing is taken before the answer";

    ASSERT_TRUE(screen().answerPick(PickAnswer::picked(static_cast<std::uint32_t>(picked))));
    EXPECT_EQ(seen(), live);
    EXPECT_EQ(swatch(), picked);
    EXPECT_EQ(text("Text2").text(), "#C86432");
    EXPECT_EQ(window->HeldColorList[0], picked);
    EXPECT_EQ(box("RelatedColors").pixelAt(33, 5), 0x003264C8u) << "the related strip is drawn around the pick";
    EXPECT_EQ(screen().pixelReads(), 0) << "the desktop picked; nothing was read live";
    EXPECT_TRUE(form->messages().empty());
}

TEST_F(EyedropperPickTest, WithoutAColourNothingChangesAndOnlyAnUnavailablePickerSaysSo) {
    struct Case {
        const char* name;
        std::optional<PickAnswer> answer;  // nothing: the picker never answers
        std::size_t messages;
    };
    for (const Case& c : {Case{"cancelled", PickAnswer::cancelled(), 0},
                          Case{"unavailable", PickAnswer::unavailable(), 1}, Case{"never answered", std::nullopt, 0}}) {
        SCOPED_TRACE(c.name);
        window.reset();
        StartWindow();
        UseTheDesktopsPicker();
        bar("SGreen").setValue(80);
        const Seen before = seen();

        pressAndRelease();
        if (c.answer) {
            ASSERT_TRUE(screen().answerPick(*c.answer));
        }
        Seen after = seen();
        if (!c.answer) {
            EXPECT_FALSE(after.dropperInItsBox) << "still waiting for the desktop";
            after.dropperInItsBox = true;
        }
        EXPECT_EQ(after, before);
        ASSERT_EQ(form->messages().size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(form->messages()[0].icon, zelquor::platform::MessageIcon::Information);
        }

        // The next press starts a new pick only once the last one has answered.
        pressAndRelease();
        EXPECT_EQ(screen().pickRequests(), c.answer ? 2 : 1);
        EXPECT_EQ(form->messages().size(), c.messages);
    }
}

}  // namespace
