#pragma once
// The test binary's QApplication, and colour checks.

#include <gtest/gtest.h>

#include <QColor>

#include "tests/support/qt_application.h"

namespace lumabutton::testing {

using vorpa::testing::Application;

// The colour a fraction t of the way from a to b.
inline QColor Blend(const QColor& a, const QColor& b, double t) {
  auto mix = [t](int from, int to) { return qRound(from + (to - from) * t); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

inline void ExpectColourNear(const QColor& actual, const QColor& wanted, int tolerance = 4) {
  EXPECT_TRUE(qAbs(actual.red() - wanted.red()) <= tolerance &&
              qAbs(actual.green() - wanted.green()) <= tolerance &&
              qAbs(actual.blue() - wanted.blue()) <= tolerance)
      << actual.name().toStdString() << " is not near " << wanted.name().toStdString();
}

}  // namespace lumabutton::testing
