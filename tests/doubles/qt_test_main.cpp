// SPDX-License-Identifier: GPL-3.0-or-later
// One QApplication for the whole run, on the offscreen platform (also when the tests are
// listed at build time, outside the CTest environment).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
