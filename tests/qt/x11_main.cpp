// Runs a GoogleTest suite inside a QApplication on X11, against a private Xvfb.

#include <gtest/gtest.h>

#include <cstdio>

#include <QApplication>

#include "private_x_server.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    PrivateXServer server;
    if (!server.running()) {
        std::fprintf(stderr, "%s\n", server.error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status;
    {
        QApplication app(argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}
