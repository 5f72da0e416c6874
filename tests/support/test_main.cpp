// GoogleTest entry for tests that need Qt's event loop. Windows are drawn
// off-screen unless the environment asks for a real display; TOVAK_DIST_DIR
// names the runnable layout the tests use (this build's unless given).

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  if (qEnvironmentVariableIsEmpty("TOVAK_DIST_DIR")) qputenv("TOVAK_DIST_DIR", TOVAK_DIST_DIR_DEFAULT);
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
