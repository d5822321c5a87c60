#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/toolkit.h"

// What a picture box shows inside its border, 0x00BBGGRR, top row first.
struct InnerImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A backend as the contract suite sees it: how to build a window, and how to
// read back what a picture box shows.
struct Backend {
    std::string name;
    std::function<std::unique_ptr<zelquor::platform::Form>(const zelquor::platform::FormDefinition&)> createForm;
    // Read after the box has been painted again from scratch.
    std::function<InnerImage(zelquor::platform::Form&, std::string_view box)> innerImage;
    // What a system colour paints as: the desktop's own scheme where the
    // backend asks the desktop (Windows), else the fixed scheme.
    std::function<std::uint32_t(std::int32_t systemColour)> systemColour = nullptr;
    // Lets the timer's interval pass and runs the event loop once, as the
    // program's main loop would, so that an enabled timer ticks. Where the
    // backend gives none, the suite waits out the interval and processes
    // pending events.
    std::function<void(zelquor::platform::Form&, std::string_view timer)> letTimerFire = nullptr;
    // Whether the pointer over the window's controls shows the busy shape now, as the toolkit
    // itself would set it.
    std::function<bool(zelquor::platform::Form&)> showsBusyPointer = nullptr;
    // The name and the description that a screen reader is told for a control; none where the
    // backend has no screen readers (headless).
    std::function<std::pair<std::string, std::string>(zelquor::platform::Form&, std::string_view control)>
        accessibleText = nullptr;
    // Whether the window is on the screen (shown, and not closed since).
    std::function<bool(zelquor::platform::Form&)> windowShown = nullptr;
};

inline void PrintTo(const Backend& backend, std::ostream* os) { *os << backend.name; }

std::vector<Backend> builtBackends();
