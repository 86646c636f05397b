#pragma once
// The one QApplication of a test binary that shows widgets (offscreen under
// CTest), made on first use.

#include <QApplication>

namespace vorpa::testing {

inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "vorpa-test";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

}  // namespace vorpa::testing
