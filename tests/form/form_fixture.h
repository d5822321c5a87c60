#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/frmmain.h"
#include "app/window_definition.h"
#include "platform/headless/headless_form.h"

// The main window on the in-memory toolkit, loaded and shown as at start-up.
class FormTest : public testing::Test {
protected:
    void SetUp() override {
        form = zelquor::platform::headless::createForm(zelquor::app::frmmainDefinition());
        window = std::make_unique<zelquor::app::frmmain>(*form);
        window->Form_Load();
        form->show();
    }

    zelquor::platform::headless::HeadlessScrollBar& bar(const char* name) { return form->headlessScrollBar(name); }
    zelquor::platform::headless::HeadlessTextBox& text(const char* name) { return form->headlessTextBox(name); }
    zelquor::platform::headless::HeadlessPictureBox& box(const char* name) { return form->headlessPictureBox(name); }
    std::int32_t swatch() { return box("PicColorDis").backColor(); }

    std::unique_ptr<zelquor::platform::headless::HeadlessForm> form;
    std::unique_ptr<zelquor::app::frmmain> window;
};
