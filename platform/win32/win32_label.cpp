#include "platform/win32/win32_label.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <string_view>

#include <windows.h>

#include "platform/label_lines.h"
#include "platform/label_text.h"
#include "platform/system_colours.h"
#include "platform/win32/wide_text.h"

namespace zelquor::platform::win32 {

namespace {
std::string labelText(const ControlDefinition& def) {
    return def.breakAtBlankRuns ? breakAtBlankRuns(def.caption) : std::string(def.caption);
}

int textWidth(HDC dc, std::wstring_view text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// Words wrap where the next would pass the width; the blank at a break is not
// drawn. A word wider than the whole line stands alone on it.
std::vector<std::wstring> wrapped(HDC dc, std::wstring_view paragraph, int width) {
    std::vector<std::wstring> lines;
    std::wstring line;
    std::size_t i = 0;
    while (i < paragraph.size()) {
        // One word with the blanks before it.
        std::size_t end = paragraph.find_first_not_of(L' ', i);
        if (end == std::wstring_view::npos) break;  // blanks at the end show nothing
        end = std::min(paragraph.find(L' ', end), paragraph.size());
        const std::wstring_view word = paragraph.substr(i, end - i);
        std::wstring longer = line + std::wstring(word);
        if (line.empty() || textWidth(dc, longer) <= width) {
            line = std::move(longer);
        } else {
            lines.push_back(std::move(line));
            line = std::wstring(word.substr(word.find_first_not_of(L' ')));
        }
        i = end;
    }
    lines.push_back(std::move(line));
    return lines;
}

// The windows stacked above the label that cover part of it, in its client pixels.
std::vector<PixelBox> coveringWindows(HWND label) {
    RECT client;
    GetClientRect(label, &client);
    std::vector<PixelBox> covering;
    for (HWND above = GetWindow(label, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        RECT place, overlap;
        // Its own style: while the window is not yet shown, no child counts as visible.
        if (!(GetWindowLongW(above, GWL_STYLE) & WS_VISIBLE) || !GetWindowRect(above, &place)) continue;
        MapWindowPoints(nullptr, label, reinterpret_cast<POINT*>(&place), 2);
        if (IntersectRect(&overlap, &place, &client))
            covering.push_back(PixelBox{place.left, place.top, place.right, place.bottom});
    }
    return covering;
}

HFONT fontOf(HWND window) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}
}  // namespace

Win32Label::Win32Label(const ControlDefinition& def, WindowHandle parent)
    : label_(createChildWindow(L"STATIC", labelText(def), SS_OWNERDRAW | (def.bordered ? WS_BORDER : 0), 0, parent)),
      background_(def.backColor.value_or(system_colour::kButtonFace)),
      foreground_(paintedColour(def.foreColor.value_or(system_colour::kButtonText))),
      centred_(def.align == TextAlign::Centre) {}

bool Win32Label::onParentMessage(unsigned message, MessageWord, MessageLong lParam, MessageLong& result) {
    if (message != WM_DRAWITEM) return false;
    paint(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hDC);
    result = TRUE;
    return true;
}

Win32Label::~Win32Label() {
    if (fitted_ && fitted_ != fittedFrom_) DeleteObject(fitted_);
}

FontHandle Win32Label::font() const {
    const HFONT given = fontOf(label_);
    RECT client;
    GetClientRect(label_, &client);
    if (given == fittedFrom_ && client.right == fittedWidth_) return fitted_;
    if (fitted_ && fitted_ != fittedFrom_) DeleteObject(fitted_);
    fittedFrom_ = fitted_ = given;
    fittedWidth_ = client.right;

    LOGFONTW smaller{};
    GetObjectW(given, sizeof smaller, &smaller);
    HDC dc = GetDC(label_);
    const HGDIOBJ previous = SelectObject(dc, fitted_);
    const auto fits = [&] {
        for (const Line& line : layout(dc))
            if (textWidth(dc, line.text) > client.right) return false;
        return true;
    };
    // A few pixels at most: past that the text would not be worth reading.
    for (int step = 0; step < 3 && smaller.lfHeight < -1 && !fits(); ++step) {
        ++smaller.lfHeight;
        HFONT next = CreateFontIndirectW(&smaller);
        if (!next) break;
        SelectObject(dc, next);
        if (fitted_ != fittedFrom_) DeleteObject(fitted_);
        fitted_ = next;
    }
    SelectObject(dc, previous);
    ReleaseDC(label_, dc);
    return fitted_;
}

std::vector<Win32Label::Line> Win32Label::lines() const {
    const HFONT drawnIn = font();
    HDC dc = GetDC(label_);
    const HGDIOBJ previous = SelectObject(dc, drawnIn);
    std::vector<Line> result = layout(dc);
    SelectObject(dc, previous);
    ReleaseDC(label_, dc);
    return result;
}

// The lines in the font selected into dc.
std::vector<Win32Label::Line> Win32Label::layout(DeviceContext dc) const {
    RECT client;
    GetClientRect(label_, &client);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const std::vector<PixelBox> covering = coveringWindows(label_);

    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(label_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(label_, text.data(), static_cast<int>(text.size()))));
    std::vector<Line> lines;
    int top = 0;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(L'\n', start), text.size());
        for (std::wstring& line : wrapped(dc, std::wstring_view(text).substr(start, end - start), client.right)) {
            const int width = textWidth(dc, line);
            const int left = centred_ ? (client.right - width) / 2 : 0;
            top = lineTopClearOf(covering, left, width, top, metrics.tmHeight);
            lines.push_back(Line{std::move(line), left, top});
            top += metrics.tmHeight;
        }
        start = end + 1;
    }
    return lines;
}

void Win32Label::paint(DeviceContext dc) const {
    RECT client;
    GetClientRect(label_, &client);
    FillRect(dc, &client, background_.handle());
    const HGDIOBJ previous = SelectObject(dc, font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, foreground_);
    for (const Line& line : layout(dc))
        TextOutW(dc, line.left, line.top, line.text.data(), static_cast<int>(line.text.size()));
    SelectObject(dc, previous);
}

Win32Frame::Win32Frame(const ControlDefinition& def, WindowHandle parent)
    : frame_(createChildWindow(L"BUTTON", def.caption, BS_GROUPBOX, 0, parent)),
      background_(def.backColor.value_or(system_colour::kButtonFace)) {
    const std::wstring caption = toWide(def.caption);
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&') continue;
        if (caption[i + 1] != L'&') {
            mnemonic_ = static_cast<wchar_t>(std::towlower(caption[i + 1]));
            break;
        }
        ++i;  // "&&" is a plain ampersand
    }
}

bool Win32Frame::onParentMessage(unsigned message, MessageWord wParam, MessageLong, MessageLong& result) {
    return message == WM_CTLCOLORSTATIC &&
           answerControlColours(background_, paintedColour(system_colour::kButtonText), wParam, result);
}

}  // namespace zelquor::platform::win32
