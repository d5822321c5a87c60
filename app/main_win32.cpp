// The program's entry on Windows: the window built from its definition as
// native controls, the load handler, then the message loop until the window
// is closed.

#include <windows.h>

#include "app/frmmain.h"
#include "app/window_definition.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_form.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace zelquor;
    // Held until the process ends: the installer and the uninstaller look for it to tell that
    // Zelquor is running (cmake/windows/installer.nsi names it too).
    CreateMutexW(nullptr, FALSE, L"Local\\Zelquor-running");
    platform::win32::enablePerMonitorDpiAwareness();
    auto form = platform::win32::createForm(app::frmmainDefinition());
    app::frmmain window(*form);
    window.Form_Load();
    form->show();
    return form->run();
}
