#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/frmmain.h"
#include "app/window_definition.h"
#include "platform/headless/headless_form.h"
#include "store/user_registry.h"

// The main window on the in-memory toolkit, loaded and shown as at start-up,
// with its store in a file of the test's own.
class FormTest : public testing::Test {
protected:
    void SetUp() override {
        MakeStoreDirectory();
        StartWindow();
    }
    void TearDown() override {
        window.reset();
        form.reset();
        std::filesystem::remove_all(storeDirectory);
    }

    void MakeStoreDirectory() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        storeDirectory =
            std::filesystem::temp_directory_path() / ("zelquor-form-" + std::string(info->test_suite_name()) + "-" +
                                                      info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(storeDirectory);
        std::filesystem::create_directories(storeDirectory);
        storeFile = storeDirectory / "registry.reg";
    }

    // Loads and shows the window, as the program does at start.
    void StartWindow(zelquor::app::frmmain::RegistryFactory makeRegistry = {}) {
        if (!makeRegistry)
            makeRegistry = [file = storeFile] {
                return std::make_unique<zelquor::store::clsRegistry>(
                    std::shared_ptr<zelquor::store::RegistryApi>(zelquor::store::OpenFileRegistry(file)));
            };
        form = zelquor::platform::headless::createForm(zelquor::app::frmmainDefinition());
        window = std::make_unique<zelquor::app::frmmain>(*form, std::move(makeRegistry));
        window->Form_Load();
        form->show();
    }

    zelquor::platform::headless::HeadlessScrollBar& bar(const char* name) { return form->headlessScrollBar(name); }
    zelquor::platform::headless::HeadlessTextBox& text(const char* name) { return form->headlessTextBox(name); }
    zelquor::platform::headless::HeadlessPictureBox& box(const char* name) { return form->headlessPictureBox(name); }
    std::int32_t swatch() { return box("PicColorDis").backColor(); }

    std::filesystem::path storeDirectory, storeFile;
    std::unique_ptr<zelquor::platform::headless::HeadlessForm> form;
    std::unique_ptr<zelquor::app::frmmain> window;
};
