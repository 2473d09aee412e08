// Test main of the platform tier: a QGuiApplication on the offscreen platform,
// set here because the environment of test discovery does not reach the test.
#include <cstdlib>

#include <QGuiApplication>

#include <gtest/gtest.h>

#include "support/testenvironment.h"

int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    setUpTestEnvironment();
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Tarvelo"));
    QGuiApplication::setApplicationName(QStringLiteral("Mervo"));
    return RUN_ALL_TESTS();
}
