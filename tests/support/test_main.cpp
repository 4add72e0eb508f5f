#include <QApplication>
#include <gtest/gtest.h>

// Every test binary gets an application object, as the host process would have one, so that tests
// of windows, fonts and the clipboard run the same code paths as in production.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
