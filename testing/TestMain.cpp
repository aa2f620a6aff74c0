// The main of every test program: a Qt application (offscreen in CI) and the private world of TestEnv.h.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

namespace testing_support {
void installPrivateWorld();
}

int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::installPrivateWorld();
    return RUN_ALL_TESTS();
}
