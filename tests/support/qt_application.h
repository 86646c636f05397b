#pragma once
// The one QApplication of a test binary that shows widgets: made on first use,
// on the offscreen platform unless one is chosen.

#include <QApplication>

namespace vorpa::testing {

// Made on first use; ends after the last test, before the program's own end.
QApplication& Application();

}  // namespace vorpa::testing
