#include <QGuiApplication>
#include <gtest/gtest.h>

// Every test binary gets a QGuiApplication (fonts, images, painting) that runs
// offscreen, so tests need no display.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
