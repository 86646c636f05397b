#pragma once
// A button inside a shown window, and ways to look at it.

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>
#include <QtTest/QTest>

#include "gradientbutton/lumb.h"
#include "tests/gradientbutton/qt_support.h"

namespace lumabutton::testing {

class ButtonFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(300, 200);
    button = new lumb(&window);
    button->move(40, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QLabel& Caption() const { return *button->findChild<QLabel*>(QStringLiteral("Label1")); }
  QWidget& Icon() const { return *button->findChild<QWidget*>(QStringLiteral("Ico")); }
  // Colours as 8-bit pixels show them.
  QColor CaptionColour() const { return Caption().palette().color(QPalette::WindowText).rgb(); }
  QColor System(QPalette::ColorRole role) const { return button->palette().color(role).rgb(); }
  QColor Pixel(int x, int y) const { return button->grab().toImage().pixelColor(x, y); }
  // Face pixels just inside the thin edge, left of a centred caption.
  QColor TopFace() const { return Pixel(4, 1); }
  QColor BottomFace() const { return Pixel(4, button->height() - 2); }
  QColor LeftFace() const { return Pixel(1, button->height() / 2); }
  QColor RightFace() const { return Pixel(button->width() - 2, button->height() / 2); }

  QApplication& application = Application();  // before any widget
  QWidget window;
  lumb* button = nullptr;
};

}  // namespace lumabutton::testing
