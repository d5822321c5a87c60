#include "platform/win32/win32_form.h"

#include <algorithm>
#include <cwctype>
#include <stdexcept>

#include <windows.h>

#include <objbase.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_accessible.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/window_class.h"

namespace zelquor::platform::win32 {

namespace {
// A fixed dialog frame: a caption with a close box, no minimise or maximise
// box, no sizing border. Not WS_CLIPCHILDREN: a group box paints only its
// edge and caption, so the window's background must show through it.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kWindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// The toolkit's default dialog font, and "Arial" 8.25 pt where the definition names it.
HFONT makeFont(const wchar_t* face, int hundredthsOfPoint, BYTE charset, const DpiScale& scale) {
    LOGFONTW lf{};
    lf.lfHeight = -scale.fontPixels(hundredthsOfPoint);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = charset;
    lf.lfQuality = DEFAULT_QUALITY;
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

// Carries work posted from any thread; lParam holds the std::function, which the window owns then.
constexpr UINT kRunWorkMessage = WM_APP + 1;

void deletePostedWork(HWND window) {
    MSG posted;
    while (PeekMessageW(&posted, window, kRunWorkMessage, kRunWorkMessage, PM_REMOVE))
        delete reinterpret_cast<std::function<void()>*>(posted.lParam);
}

// The child window that a message to the parent is about.
HWND childOf(UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR: return reinterpret_cast<HWND>(lParam);
    case WM_DRAWITEM: return reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
    default: return nullptr;
    }
}
}  // namespace

Win32Form::Win32Form(const FormDefinition& definition, std::unique_ptr<ScreenSource> screenSource)
    : definition_(definition), screen_(std::move(screenSource)) {
    background_ = std::make_unique<ColourBrush>(definition.backColor);
    icon_ = OwnedIcon(createIcon(definition.icon), false);
    window_ = CreateWindowExW(kWindowExStyle, windowClassOf<Win32Form>(L"ZelquorWindow"),
                              toWide(definition.title).c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100,
                              nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_) throw std::runtime_error("the window could not be created");
    if (icon_.get()) {
        SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.get()));
        SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_.get()));
    }
    // Nothing of the window is on screen yet: its first place decides its monitor's scale.
    const DpiScale at96;
    SetWindowPos(window_, nullptr, at96.pixels(definition.left), at96.pixels(definition.top), 0, 0,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    scale_ = windowScale(window_);

    for (const auto& def : definition.controls) create(def);
    stackByTabIndex();
    rescale(scale_, nullptr);
}

Win32Form::~Win32Form() {
    if (window_) {
        deletePostedWork(window_);
        unbindWindow(window_);
        DestroyWindow(window_);
    }
    if (dialogFont_) DeleteObject(dialogFont_);
    if (arialFont_) DeleteObject(arialFont_);
}

void Win32Form::create(const ControlDefinition& def) {
    const std::string name(def.name);
    ChildControl* control = nullptr;
    switch (def.kind) {
    case ControlKind::Label: control = &labels_.add(name, std::make_unique<Win32Label>(def, window_)); break;
    case ControlKind::Frame: control = &frames_.add(name, std::make_unique<Win32Frame>(def, window_)); break;
    case ControlKind::PictureBox: {
        auto& box = pictureBoxes_.add(name, std::make_unique<Win32PictureBox>(def, scale_, window_));
        box.onCapture = [this, &box](bool captured) { screen_.holdForPress(captured, box.handle()); };
        control = &box;
        break;
    }
    case ControlKind::TextBox: control = &textBoxes_.add(name, std::make_unique<Win32TextBox>(def, window_)); break;
    case ControlKind::CommandButton:
        control = &buttons_.add(name, std::make_unique<Win32CommandButton>(def, window_));
        break;
    case ControlKind::ScrollBar:
        control = &scrollBars_.add(name, std::make_unique<Win32ScrollBar>(def, window_));
        break;
    case ControlKind::Image: control = &images_.add(name, std::make_unique<Win32Image>(def, window_)); break;
    case ControlKind::Timer: timers_.add(name, std::make_unique<Win32Timer>(def)); return;
    }
    setAccessibleText(control->handle(), def.accessibleName, def.accessibleDescription);

    int containerLeft = 0, containerTop = 0;
    if (const ControlDefinition* container = def.container.empty() ? nullptr : definition_.find(def.container)) {
        containerLeft = container->left;
        containerTop = container->top;
    }
    placed_.push_back(Placed{&def, control, containerLeft, containerTop});
    controlOfWindow_.emplace(control->handle(), control);
}

// Windows walks the tab order, and the stacking order, from the top of the
// siblings down: the focusable controls go on top in the order of their tab
// indices; labels and images below them, so that a text box drawn over a
// label stays in view; frames at the very bottom.
void Win32Form::stackByTabIndex() {
    std::vector<const Placed*> order;
    for (const auto& p : placed_) order.push_back(&p);
    const auto layer = [](const Placed* p) {
        if (takesFocus(p->definition->kind) && p->definition->tabIndex >= 0) return 0;
        return p->definition->kind == ControlKind::Frame ? 2 : 1;
    };
    std::stable_sort(order.begin(), order.end(), [&layer](const Placed* a, const Placed* b) {
        if (layer(a) != layer(b)) return layer(a) < layer(b);
        return layer(a) == 0 && a->definition->tabIndex < b->definition->tabIndex;
    });
    HWND above = HWND_TOP;
    for (const Placed* p : order) {
        SetWindowPos(p->control->handle(), above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = p->control->handle();
        if (layer(p) == 0) focusOrder_.push_back(p->control->handle());
    }
}

void Win32Form::placeControls() {
    for (const auto& p : placed_) {
        const ControlDefinition& def = *p.definition;
        SetWindowPos(p.control->handle(), nullptr, scale_.pixels(p.containerLeft + def.left),
                     scale_.pixels(p.containerTop + def.top), scale_.pixels(def.width), scale_.pixels(def.height),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Win32Form::applyFonts() {
    HFONT dialog = makeFont(L"MS Sans Serif", 800, DEFAULT_CHARSET, scale_);
    HFONT arial = makeFont(L"Arial", 825, ANSI_CHARSET, scale_);
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(dialog), FALSE);
    for (const auto& p : placed_)
        SendMessageW(p.control->handle(), WM_SETFONT,
                     reinterpret_cast<WPARAM>(p.definition->arialFont ? arial : dialog), TRUE);
    if (dialogFont_) DeleteObject(dialogFont_);
    if (arialFont_) DeleteObject(arialFont_);
    dialogFont_ = dialog;
    arialFont_ = arial;
}

// Everything is laid out again at the new scale: the client area keeps its
// size in twips, the window its place (or the one Windows suggests).
void Win32Form::rescale(const DpiScale& scale, const void* suggestedRect) {
    scale_ = scale;
    const FrameSize frame = frameAround(scale_.pixels(definition_.clientWidth), scale_.pixels(definition_.clientHeight),
                                        kWindowStyle, kWindowExStyle, scale_);
    int x, y;
    if (suggestedRect) {
        const auto& suggested = *static_cast<const RECT*>(suggestedRect);
        x = suggested.left, y = suggested.top;
    } else {
        // The definition places the client area, not the frame.
        const DpiScale at96;
        x = at96.pixels(definition_.left) - frame.clientLeft;
        y = at96.pixels(definition_.top) - frame.clientTop;
    }
    SetWindowPos(window_, nullptr, x, y, frame.width, frame.height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Where the frame's own metrics do not follow the new scale, the client
    // area comes out otherwise: the frame takes up the difference.
    RECT client;
    GetClientRect(window_, &client);
    const int missingWidth = scale_.pixels(definition_.clientWidth) - client.right;
    const int missingHeight = scale_.pixels(definition_.clientHeight) - client.bottom;
    if (missingWidth || missingHeight)
        SetWindowPos(window_, nullptr, 0, 0, frame.width + missingWidth, frame.height + missingHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    placeControls();
    for (const auto& p : placed_) p.control->rescale(scale_);
    applyFonts();
    InvalidateRect(window_, nullptr, TRUE);
}

MessageLong Win32Form::handle(WindowHandle window, unsigned message, MessageWord wParam, MessageLong lParam) {
    if (HWND child = childOf(message, wParam, lParam)) {
        if (ChildControl* control = controlOf(child)) {
            MessageLong result = 0;
            if (control->onParentMessage(message, wParam, lParam, result)) return result;
        }
    }
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window_, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, background_->handle());
        return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        SetBkColor(reinterpret_cast<HDC>(wParam), background_->colour());
        return reinterpret_cast<MessageLong>(background_->handle());
    case WM_ACTIVATE:
        // As a dialog does: the focus comes back to the control that had it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            focusWhenInactive_ = GetFocus();
        } else if (focusWhenInactive_ && IsWindow(focusWhenInactive_)) {
            SetFocus(focusWhenInactive_);
            return 0;
        }
        break;
    case 0x02E0: {  // WM_DPICHANGED
        rescale(DpiScale(LOWORD(wParam)), reinterpret_cast<const RECT*>(lParam));
        return 0;
    }
    case WM_SETCURSOR:
        // Over the window and every child: the children ask their parent first.
        if (busy_) {
            SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_APPSTARTING)));
            return TRUE;
        }
        // A child asking first then sets its own pointer.
        if (reinterpret_cast<HWND>(wParam) != window_) return FALSE;
        break;
    case kRunWorkMessage: {
        const std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lParam));
        (*work)();
        return 0;
    }
    case WM_CLOSE: DestroyWindow(window_); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Win32Form::runOnUiThread(std::function<void()> work) {
    auto posted = std::make_unique<std::function<void()>>(std::move(work));
    if (PostMessageW(window_, kRunWorkMessage, 0, reinterpret_cast<LPARAM>(posted.get()))) posted.release();
}

void Win32Form::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    // The pointer changes now where it rests over the window, not only at its next move.
    POINT at;
    if (!GetCursorPos(&at)) return;
    const HWND under = WindowFromPoint(at);
    if (under == window_ || IsChild(window_, under))
        SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void Win32Form::setTopmost() {
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool Win32Form::navigate(void* raw) {
    MSG& msg = *static_cast<MSG*>(raw);
    if (msg.message == WM_SYSCHAR) {
        const auto letter = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(msg.wParam)));
        for (const auto& [name, frame] : frames_) {
            if (frame->mnemonic() != letter) continue;
            // The first control inside the frame, by tab index, that can take the focus.
            const ControlDefinition* first = nullptr;
            for (const auto& def : definition_.controls)
                if (def.container == name && takesFocus(def.kind) && def.tabIndex >= 0 &&
                    (!first || def.tabIndex < first->tabIndex))
                    first = &def;
            if (!first) continue;
            if (HWND target = controlWindow(first->name)) {
                SetFocus(target);
                if (textBoxes_.contains(first->name)) SendMessageW(target, EM_SETSEL, 0, -1);
                return true;
            }
        }
    }
    // Enter clicks a focused button, as Space does (a dialog does so through
    // its default button, which a plain window does not have).
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
        if (dynamic_cast<Win32CommandButton*>(controlOf(GetFocus()))) {
            SendMessageW(GetFocus(), BM_CLICK, 0, 0);
            return true;
        }
    }
    return IsDialogMessageW(window_, &msg) != FALSE;
}

void Win32Form::dispatch(void* raw) {
    MSG& msg = *static_cast<MSG*>(raw);
    if (navigate(&msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void Win32Form::processPendingEvents() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside to see
            return;
        }
        dispatch(&msg);
    }
    // A timer that has expired is pending too (inside a tick, its tick is dropped).
    for (const auto& [name, timer] : timers_)
        if (void* handle = timer->loopWaitHandle(); handle && WaitForSingleObject(handle, 0) == WAIT_OBJECT_0)
            timer->loopSignalled();
}

int Win32Form::run() {
    std::vector<HANDLE> waits;
    std::vector<Win32Timer*> waiting;
    for (const auto& [name, timer] : timers_)
        if (void* handle = timer->loopWaitHandle()) {
            waits.push_back(handle);
            waiting.push_back(timer.get());
        }
    const auto count = static_cast<DWORD>(waits.size());
    for (;;) {
        const DWORD woken =
            MsgWaitForMultipleObjectsEx(count, waits.data(), INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken < WAIT_OBJECT_0 + count) waiting[woken - WAIT_OBJECT_0]->loopSignalled();
        // Messages after every tick too, so that a timer always due never starves them.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
            dispatch(&msg);
        }
    }
}

void Win32Form::close() { PostMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0); }

void Win32Form::messageBox(const std::string& text, const std::string& title, MessageIcon icon) {
    MessageBoxW(window_, toWide(text).c_str(), toWide(title).c_str(),
                MB_OK | (icon == MessageIcon::Stop ? MB_ICONHAND : MB_ICONINFORMATION));
}

void Win32Form::show() {
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    if (!focusOrder_.empty()) SetFocus(focusOrder_.front());
    UpdateWindow(window_);
}

ChildControl* Win32Form::controlOf(WindowHandle child) const {
    const auto it = controlOfWindow_.find(child);
    return it == controlOfWindow_.end() ? nullptr : it->second;
}

WindowHandle Win32Form::controlWindow(std::string_view name) const {
    for (const auto& p : placed_)
        if (p.definition->name == name) return p.control->handle();
    return nullptr;
}

std::unique_ptr<Win32Form> createForm(const FormDefinition& definition) {
    return std::make_unique<Win32Form>(definition);
}

}  // namespace zelquor::platform::win32
