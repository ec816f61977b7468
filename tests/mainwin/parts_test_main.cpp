// One QApplication for the whole run: the text-box and input-method tests need it; the
// pure-logic tests ignore it. Listing the tests at build time happens without the CTest
// environment, so the offscreen platform is the default here too.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
