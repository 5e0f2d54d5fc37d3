#include <QApplication>
#include <gtest/gtest.h>

// Dialogs need a QApplication rather than the QGuiApplication of the other
// test binaries; it runs offscreen as well.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
