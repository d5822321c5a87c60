/*
 * Builds the list of backends that the contract suite runs against, with one entry for each
 * backend compiled in through ZELQUOR_CONTRACT_HEADLESS, ZELQUOR_CONTRACT_QT and
 * ZELQUOR_CONTRACT_WIN32, in that order. Each entry pairs the backend's form factory with probes
 * that reach past the common Form interface by downcasting to the backend's own form class. The
 * probes read a picture box's inner pixels, tick a timer, ask whether the busy pointer shows,
 * fetch screen-reader text and check visibility. A probe a backend lacks is left null, and the
 * suite then falls back, skips or fails wherever it needs that probe.
 */
#include "backends.h"

#ifdef ZELQUOR_CONTRACT_HEADLESS
#include "platform/headless/headless_form.h"
#endif
#ifdef ZELQUOR_CONTRACT_QT
#include <QAccessible>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include "platform/qt/qt_form.h"
#endif
#ifdef ZELQUOR_CONTRACT_WIN32
#include <windows.h>

#include "platform/win32/win32_form.h"
#include "tests/win32/support/win32_synthetic_input.h"
#endif

using namespace zelquor::platform;

// Returns an empty vector when none of the three switches is defined.
std::vector<Backend> builtBackends() {
    std::vector<Backend> backends;
#ifdef ZELQUOR_CONTRACT_HEADLESS
    // Aggregate initialisation fills Backend in field order: name, createForm, innerImage,
    // systemColour (null here, so the fixed scheme), letTimerFire, showsBusyPointer,
    // accessibleText (null) and windowShown.
    backends.push_back(Backend{
        "headless", [](const FormDefinition& def) -> std::unique_ptr<Form> { return headless::createForm(def); },
        [](Form& form, std::string_view name) {
            // A dynamic_cast to a reference throws std::bad_cast for any other form class, so
            // these probes hold only for forms made by this entry's own factory.
            auto& box = dynamic_cast<headless::HeadlessForm&>(form).headlessPictureBox(name);
            InnerImage image{box.innerWidth(), box.innerHeight(), {}};
            // Pixels are pushed row by row, top row first, which matches the y * width + x layout
            // that InnerImage::at reads.
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x) image.pixels.push_back(box.pixelAt(x, y));
            return image;
        },
        nullptr,
        [](Form& form, std::string_view timer) {
            // Ticks the named timer at once instead of waiting out its interval.
            dynamic_cast<headless::HeadlessForm&>(form).manualTimer(timer).tick();
        },
        [](Form& form) { return form.busy(); }, nullptr,
        [](Form& form) { return dynamic_cast<headless::HeadlessForm&>(form).shown(); }});
#endif
#ifdef ZELQUOR_CONTRACT_QT
    backends.push_back(Backend{
        "qt", [](const FormDefinition& def) -> std::unique_ptr<Form> { return qt::createForm(def); },
        [](Form& form, std::string_view name) {
            QWidget* box = dynamic_cast<qt::QtForm&>(form).widget(name);
            // grab() runs the box's paint from scratch.
            const QImage shot = box->grab().toImage();
            // The grabbed image includes the border on every side, so a grab W pixels wide leaves
            // W - 2 * kBorder inner columns, read from offset kBorder.
            constexpr int border = qt::PictureBoxWidget::kBorder;
            InnerImage image{shot.width() - 2 * border, shot.height() - 2 * border, {}};
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x) {
                    const QRgb rgb = shot.pixel(x + border, y + border);
                    // QRgb is 0xAARRGGBB, and this repacks it as 0x00BBGGRR with red in the low
                    // byte and alpha dropped: opaque red 0xFFFF0000 becomes 0x000000FF.
                    image.pixels.push_back(static_cast<std::uint32_t>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16));
                }
            return image;
        },
        nullptr, nullptr,
        [](Form&) {
            // The busy shape is read from the application-wide override cursor, not from the form,
            // so the Form argument goes unused.
            const QCursor* cursor = QGuiApplication::overrideCursor();
            return cursor && cursor->shape() == Qt::BusyCursor;
        },
        [](Form& form, std::string_view name) {
            QAccessibleInterface* accessible =
                QAccessible::queryAccessibleInterface(dynamic_cast<qt::QtForm&>(form).widget(name));
            // Without an accessible interface, both the name and the description come back as
            // empty strings.
            if (!accessible) return std::pair<std::string, std::string>{};
            return std::pair{accessible->text(QAccessible::Name).toStdString(),
                             accessible->text(QAccessible::Description).toStdString()};
        },
        [](Form& form) { return dynamic_cast<qt::QtForm&>(form).window().isVisible(); }});
#endif
#ifdef ZELQUOR_CONTRACT_WIN32
    backends.push_back(Backend{
        "win32", [](const FormDefinition& def) -> std::unique_ptr<Form> { return win32::createForm(def); },
        [](Form& form, std::string_view name) {
            const auto shown =
                win32::synthetic::shownInside(dynamic_cast<win32::Win32Form&>(form).win32PictureBox(name));
            return InnerImage{shown.width, shown.height, shown.pixels};
        },
        [](std::int32_t systemColour) { return win32::paintedColour(systemColour); }, nullptr,
        [](Form& form) {
            // The pointer as the swatch asks for it when it comes over the box.
            auto& window = dynamic_cast<win32::Win32Form&>(form);
            const HWND box = window.controlWindow("Swatch");
            // Clearing the cursor first means a cursor left from earlier cannot pass the check;
            // only the one the box sets in answer to WM_SETCURSOR counts.
            SetCursor(nullptr);
            SendMessageW(box, WM_SETCURSOR, reinterpret_cast<WPARAM>(box), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            // LoadCursorW with a null instance returns the shared system cursor handle, so equal
            // handles mean that the box chose the app-starting shape.
            return GetCursor() == LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_APPSTARTING));
        },
        [](Form& form, std::string_view name) {
            const HWND control = dynamic_cast<win32::Win32Form&>(form).controlWindow(name);
            return std::pair{win32::synthetic::accessibleName(control),
                             win32::synthetic::accessibleDescription(control)};
        },
        [](Form& form) { return win32::synthetic::isVisible(dynamic_cast<win32::Win32Form&>(form).window()); }});
#endif
    // Holds one entry for each compiled-in backend, in the order of the switches above.
    return backends;
}
