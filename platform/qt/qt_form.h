#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "platform/qt/qt_command_button.h"
#include "platform/qt/qt_image.h"
#include "platform/qt/qt_picture_box.h"
#include "platform/qt/qt_scroll_bar.h"
#include "platform/qt/qt_text_box.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/twips_scale.h"
#include "platform/qt/x11_screen.h"
#include "platform/named_controls.h"
#include "platform/toolkit.h"

namespace zelquor::platform::qt {

// The window of a definition as Qt widgets. A QApplication must exist first.
class QtForm final : public Form {
public:
    explicit QtForm(const FormDefinition& definition);
    ~QtForm() override;

    ScrollBar& scrollBar(std::string_view name) override { return qtScrollBar(name); }
    TextBox& textBox(std::string_view name) override { return qtTextBox(name); }
    PictureBox& pictureBox(std::string_view name) override { return qtPictureBox(name); }
    CommandButton& commandButton(std::string_view name) override { return qtCommandButton(name); }
    Image& image(std::string_view name) override { return qtImage(name); }
    Timer& timer(std::string_view name) override { return qtTimer(name); }

    Picture picture() const override { return definition_.picture; }
    void setTopmost() override;
    Screen& screen() override { return *screen_; }
    void processPendingEvents() override;
    void messageBox(const std::string& text, const std::string& title, MessageIcon icon) override;
    void show() override;
    // QApplication owns the loop, and ends it when its last window closes.
    int run() override;
    void close() override;
    void runOnUiThread(std::function<void()> work) override;
    void setBusy(bool busy) override;
    bool busy() const override { return busy_; }

    QtScrollBar& qtScrollBar(std::string_view name);
    QtTextBox& qtTextBox(std::string_view name);
    QtPictureBox& qtPictureBox(std::string_view name);
    QtCommandButton& qtCommandButton(std::string_view name);
    QtImage& qtImage(std::string_view name);
    QtTimer& qtTimer(std::string_view name);

    QWidget& window() { return *window_; }
    // The widget of any control that has one (labels and the frame too);
    // nullptr for a timer or an unknown name.
    QWidget* widget(std::string_view name) const;
    const TwipsScale& scale() const { return scale_; }

private:
    QWidget* create(const ControlDefinition& def, QWidget* parent);
    void chainFocusByTabIndex();

    const FormDefinition& definition_;
    TwipsScale scale_;
    // Chosen once, from the session: X11 reads, the desktop's picker, or none.
    std::unique_ptr<Screen> screen_;
    NamedControls<QtScrollBar> scrollBars_;
    NamedControls<QtTextBox> textBoxes_;
    NamedControls<QtPictureBox> pictureBoxes_;
    NamedControls<QtCommandButton> buttons_;
    NamedControls<QtImage> images_;
    NamedControls<QtTimer> timers_;
    std::map<std::string, QWidget*, std::less<>> widgets_;
    // The focusable controls by tab index; the first takes the focus at show.
    std::vector<QWidget*> focusOrder_;
    bool busy_ = false;
    // Declared last so that it goes first: the widgets die before the
    // controls whose handlers they call.
    std::unique_ptr<QWidget> window_;
};

std::unique_ptr<QtForm> createForm(const FormDefinition& definition);

}  // namespace zelquor::platform::qt
