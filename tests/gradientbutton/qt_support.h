#pragma once
// The one QApplication of a test binary (made on first use, on the offscreen
// platform unless one is chosen), and colour checks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>

namespace lumabutton::testing {

// Made on first use; ends after the last test, before the program's own end.
QApplication& Application();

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
