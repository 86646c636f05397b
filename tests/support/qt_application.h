#pragma once
// The one QApplication of a test binary that shows widgets, made on first use;
// offscreen unless the caller chose a platform.

#include <QApplication>

namespace vorpa::testing {

inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "vorpa-test";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: at exit Qt's own statics (the test pointer device) may
  // already be gone.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace vorpa::testing
