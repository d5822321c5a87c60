#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QTest>

#include "app/window_definition.h"
#include "platform/qt/qt_form.h"

// The real window on the Qt backend (offscreen), built from its definition.
class QtWindowTest : public testing::Test {
protected:
    void SetUp() override { form = zelquor::platform::qt::createForm(zelquor::app::frmmainDefinition()); }

    void showAndActivate() {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form->window()));
    }
    QWidget* widget(const char* name) {
        QWidget* w = form->widget(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QString focusedName() {
        const QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QStringLiteral("(none)");
    }

    std::unique_ptr<zelquor::platform::qt::QtForm> form;
};

// 0xAARRGGBB to 0x00BBGGRR.
inline std::uint32_t toBgr(std::uint32_t argb) {
    return (argb >> 16 & 0xFFu) | (argb & 0xFF00u) | (argb & 0xFFu) << 16;
}

// 0x00BBGGRR of a pixel of a grabbed widget.
inline std::uint32_t bgrAt(const QImage& image, int x, int y) {
    const QRgb rgb = image.pixel(x, y);
    return static_cast<std::uint32_t>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
}
