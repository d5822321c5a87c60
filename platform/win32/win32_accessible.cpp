#include "platform/win32/win32_accessible.h"

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <string>
#include <utility>

#include "platform/win32/wide_text.h"

namespace zelquor::platform::win32 {

namespace {

constexpr UINT_PTR kSubclassId = 0x5A41;  // one subclass of ours per window

// The accessibility calls live in DLLs (oleacc, oleaut32, ole32) that most runs never need: they
// are loaded when a screen reader first asks, not at start, where loading them cost Wine about
// 13 ms of the first frame. COM starts then too, on the window's thread, which asks.
struct AccessibilityCalls {
    decltype(&CreateStdAccessibleObject) createStandardObject = nullptr;
    decltype(&LresultFromObject) resultFromObject = nullptr;
    decltype(&SysAllocStringLen) allocateString = nullptr;

    bool loaded() const { return createStandardObject && resultFromObject && allocateString; }
};

template <class Function>
Function lookUp(const wchar_t* library, const char* name) {
    const HMODULE module = LoadLibraryW(library);  // kept for the rest of the run
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

const AccessibilityCalls& accessibilityCalls() {
    static const AccessibilityCalls calls = [] {
        if (const auto startCom = lookUp<decltype(&CoInitializeEx)>(L"ole32.dll", "CoInitializeEx"))
            startCom(nullptr, COINIT_APARTMENTTHREADED);
        AccessibilityCalls found;
        found.createStandardObject =
            lookUp<decltype(&CreateStdAccessibleObject)>(L"oleacc.dll", "CreateStdAccessibleObject");
        found.resultFromObject = lookUp<decltype(&LresultFromObject)>(L"oleacc.dll", "LresultFromObject");
        found.allocateString = lookUp<decltype(&SysAllocStringLen)>(L"oleaut32.dll", "SysAllocStringLen");
        return found;
    }();
    return calls;
}

struct AccessibleText {
    std::wstring name, description;
};

bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

HRESULT answer(const std::wstring& text, BSTR* result) {
    if (!result) return E_INVALIDARG;
    *result = accessibilityCalls().allocateString(text.data(), static_cast<UINT>(text.size()));
    return *result ? S_OK : E_OUTOFMEMORY;
}

// The system's accessible object of a window, answering the name and description of ours.
class NamedAccessible final : public IAccessible {
public:
    NamedAccessible(IAccessible* system, AccessibleText text) : system_(system), text_(std::move(text)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // What else the system's object offers (its window, its children's enumeration) stays its own.
        return system_->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (isSelf(child) && !text_.name.empty()) return answer(text_.name, name);
        return system_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (isSelf(child) && !text_.description.empty()) return answer(text_.description, description);
        return system_->get_accDescription(child, description);
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return system_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return system_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return system_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override {
        return system_->Invoke(id, iid, locale, flags, parameters, result, exception, argumentError);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return system_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return system_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return system_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return system_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return system_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return system_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return system_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return system_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return system_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return system_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return system_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return system_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return system_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return system_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return system_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return system_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return system_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return system_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return system_->put_accValue(child, value);
    }

private:
    ~NamedAccessible() { system_->Release(); }

    IAccessible* system_;
    const AccessibleText text_;  // a copy: a screen reader may keep the object after the window goes
    LONG references_ = 1;
};

LRESULT CALLBACK answerAccessibleText(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data) {
    auto* text = reinterpret_cast<AccessibleText*>(data);
    switch (message) {
    case WM_GETOBJECT:
        if (static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT) && accessibilityCalls().loaded()) {
            const AccessibilityCalls& calls = accessibilityCalls();
            IAccessible* system = nullptr;
            if (FAILED(calls.createStandardObject(window, OBJID_CLIENT, IID_IAccessible,
                                                  reinterpret_cast<void**>(&system))))
                break;
            auto* named = new NamedAccessible(system, *text);
            const LRESULT result = calls.resultFromObject(IID_IAccessible, wParam, named);
            named->Release();
            return result;
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, answerAccessibleText, kSubclassId);
        delete text;
        break;
    default: break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

void setAccessibleText(WindowHandle window, std::string_view name, std::string_view description) {
    if (name.empty() && description.empty()) return;
    auto* text = new AccessibleText{toWide(name), toWide(description)};
    if (!SetWindowSubclass(window, answerAccessibleText, kSubclassId, reinterpret_cast<DWORD_PTR>(text))) delete text;
}

}  // namespace zelquor::platform::win32
