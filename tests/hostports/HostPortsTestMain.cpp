// The host channel tests run with a QGuiApplication on Qt's offscreen
// platform: the lines need Qt's event processing, the system printer a GUI
// application. No display is needed.
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
