#pragma once

#include "platform/win32/win32_handles.h"

namespace zelquor::platform::win32 {

using WindowProcedure = MessageLong(__stdcall*)(WindowHandle window, unsigned message, MessageWord wParam,
                                                MessageLong lParam);

// Registers a window class of the program's own; answers its name. `arrowCursor`: the pointer
// over its windows is the arrow (a message-only window has none).
const wchar_t* registerWindowClass(const wchar_t* name, WindowProcedure procedure, bool arrowCursor);
// The object that a window of such a class belongs to, for one of its messages: at WM_NCCREATE the
// one given at creation, which the window keeps; at WM_NCDESTROY the kept one, given up. nullptr
// before WM_NCCREATE, after WM_NCDESTROY and after unbindWindow.
void* windowOwner(WindowHandle window, unsigned message, MessageLong lParam);
// The window's messages no longer reach its object: for an object that goes before its window.
void unbindWindow(WindowHandle window);
MessageLong defaultWindowProcedure(WindowHandle window, unsigned message, MessageWord wParam, MessageLong lParam);

// A window class whose every window belongs to one Owner: the window is created with its owner
// in lpCreateParams, and from WM_NCCREATE to WM_NCDESTROY each message goes to
// Owner::handle(window, message, wParam, lParam); what comes before or after goes to the default
// procedure. Registered at the first call, once for the program.
template <class Owner>
const wchar_t* windowClassOf(const wchar_t* name, bool arrowCursor = true) {
    struct Thunk {
        static MessageLong __stdcall procedure(WindowHandle window, unsigned message, MessageWord wParam,
                                               MessageLong lParam) {
            auto* owner = static_cast<Owner*>(windowOwner(window, message, lParam));
            if (!owner) return defaultWindowProcedure(window, message, wParam, lParam);
            return owner->handle(window, message, wParam, lParam);
        }
    };
    static const wchar_t* const registered = registerWindowClass(name, &Thunk::procedure, arrowCursor);
    return registered;
}

}  // namespace zelquor::platform::win32
