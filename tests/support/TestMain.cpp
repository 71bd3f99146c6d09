// Test entry point: a Qt application object exists for the whole run, as in the program.
#include <gtest/gtest.h>

#ifdef VELTA_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
#ifdef VELTA_TEST_GUI
    // Windows are never shown on a display, also when CTest lists the tests without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Reports are never opened and fixtures are found in the source tree, also when a test is run by hand.
    if (qEnvironmentVariableIsEmpty("VELTA_NO_OPEN"))
        qputenv("VELTA_NO_OPEN", "1");
    if (qEnvironmentVariableIsEmpty("VELTA_SOURCE_DIR"))
        qputenv("VELTA_SOURCE_DIR", VELTA_TEST_SOURCE_DIR);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
