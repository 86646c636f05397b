// The pointer and the keys: the order of the events, hover and leaving, the
// pressed look. Events go through the window, as the platform delivers them.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "gradientbutton/lumb.h"
#include "tests/gradientbutton/button_fixture.h"

namespace lumabutton {
namespace {

using testing::ExpectColourNear;

class ButtonEvents : public testing::ButtonFixture {
 protected:
  void SetUp() override {
    ButtonFixture::SetUp();
    // Start with the pointer in the window, off the button. Qt drops a move to
    // where the pointer already is, so go through two places.
    MoveTo(QPoint(2, 2));
    MoveTo(QPoint(1, 1));
    auto mouse = [this](const char* name) {
      return [this, name](qint16 b, qint16, float x, float y) {
        log << QStringLiteral("%1 %2 %3,%4").arg(QLatin1String(name)).arg(b).arg(x).arg(y);
      };
    };
    QObject::connect(button, &lumb::MouseMove, mouse("MouseMove"));
    QObject::connect(button, &lumb::MouseDown, mouse("MouseDown"));
    QObject::connect(button, &lumb::MouseUp, mouse("MouseUp"));
    QObject::connect(button, &lumb::Click, [this] { log << QStringLiteral("Click"); });
    QObject::connect(button, &lumb::DblClick, [this] { log << QStringLiteral("DblClick"); });
    QObject::connect(button, &lumb::KeyDown, [this](qint16 code, qint16) {
      log << QStringLiteral("KeyDown %1").arg(code);
    });
    QObject::connect(button, &lumb::KeyPress,
                     [this](qint16 ascii) { log << QStringLiteral("KeyPress %1").arg(ascii); });
    QObject::connect(button, &lumb::KeyUp,
                     [this](qint16 code, qint16) { log << QStringLiteral("KeyUp %1").arg(code); });
  }

  QWindow* Window() { return window.windowHandle(); }
  // A point of the button in window coordinates.
  QPoint On(int x, int y) const { return button->pos() + QPoint(x, y); }
  QPoint OnCaption() const { return button->pos() + Caption().geometry().center(); }
  void MoveTo(QPoint at) { QTest::mouseMove(Window(), at); }

  QStringList log;
};

TEST_F(ButtonEvents, AClickRaisesMouseDownClickMouseMoveAndMouseUpInThatOrder) {
  MoveTo(On(10, 10));
  QTest::mousePress(Window(), Qt::LeftButton, {}, On(10, 10));
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, On(10, 10));
  EXPECT_EQ(log, (QStringList{"MouseMove 0 150,150", "MouseDown 1 150,150", "Click",
                              "MouseMove 0 0,0", "MouseUp 1 150,150"}));
}

TEST_F(ButtonEvents, HoverPaintsTheHighColoursOnceAndLeavingPaintsTheNormalFace) {
  MoveTo(On(10, 10));
  ExpectColourNear(TopFace(), QColor(0xC0, 0xC0, 0xFF));
  ExpectColourNear(BottomFace(), QColor(0x80, 0x80, 0xFF));
  EXPECT_EQ(CaptionColour(), QColor(Qt::white));
  MoveTo(On(20, 12));
  MoveTo(OnCaption());  // over the caption: still over the button
  ExpectColourNear(TopFace(), QColor(0xC0, 0xC0, 0xFF));

  MoveTo(On(-10, 10));  // off the button, still in the window
  ExpectColourNear(TopFace(), QColor(0xE0, 0xE0, 0xE0));
  ExpectColourNear(BottomFace(), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(CaptionColour(), System(QPalette::ButtonText));
  EXPECT_EQ(log.size(), 4);  // three moves over it and the one that left
  MoveTo(On(10, 10));        // and back
  ExpectColourNear(TopFace(), QColor(0xC0, 0xC0, 0xFF));
}

TEST_F(ButtonEvents, AnotherWindowTakingTheInputEndsTheHover) {
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  MoveTo(On(10, 10));
  ExpectColourNear(TopFace(), QColor(0xC0, 0xC0, 0xFF));
  QWidget box;  // as a message box shown by a Click handler
  box.show();
  box.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
  ExpectColourNear(TopFace(), QColor(0xE0, 0xE0, 0xE0));
  box.close();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  MoveTo(On(12, 10));  // the pointer comes back: lit again
  ExpectColourNear(TopFace(), QColor(0xC0, 0xC0, 0xFF));
}

TEST_F(ButtonEvents, WithoutHighlightOnHoverThePointerChangesNoColour) {
  button->setHighlightOnHover(false);
  const QImage normal = button->grab().toImage();
  MoveTo(On(10, 10));
  EXPECT_EQ(button->grab().toImage(), normal);
  MoveTo(On(-10, 10));
  EXPECT_EQ(button->grab().toImage(), normal);
}

TEST_F(ButtonEvents, PressingSinksTheEdgeAndShiftsTheContentUntilRelease) {
  const QPoint caption = Caption().pos();
  const QPoint icon = Icon().pos();
  MoveTo(On(10, 10));
  QTest::mousePress(Window(), Qt::LeftButton, {}, On(10, 10));
  EXPECT_EQ(Caption().pos(), caption + QPoint(1, 1));
  EXPECT_EQ(Icon().pos(), icon + QPoint(1, 1));
  EXPECT_EQ(Pixel(10, 0), System(QPalette::Dark));  // thin sunken edge
  EXPECT_EQ(Pixel(10, 42), System(QPalette::Light));
  ExpectColourNear(TopFace(), QColor(0xC0, 0xC0, 0xFF));  // the face is not repainted
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, On(10, 10));
  EXPECT_EQ(Caption().pos(), caption);
  EXPECT_EQ(Icon().pos(), icon);
  EXPECT_EQ(Pixel(10, 0), System(QPalette::Light));
}

TEST_F(ButtonEvents, APressThatEndsOutsideHasClickedAlreadyAndEndsRaised) {
  const QPoint caption = Caption().pos();
  MoveTo(On(10, 10));
  QTest::mousePress(Window(), Qt::LeftButton, {}, On(10, 10));
  MoveTo(On(-20, 10));
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, On(-20, 10));
  EXPECT_EQ(log.count(QStringLiteral("Click")), 1);
  EXPECT_EQ(Caption().pos(), caption);
  ExpectColourNear(TopFace(), QColor(0xE0, 0xE0, 0xE0));
}

TEST_F(ButtonEvents, PressingOnTheCaptionClicksWithoutMouseDownOrMouseUp) {
  MoveTo(OnCaption());
  log.clear();
  QTest::mouseClick(Window(), Qt::LeftButton, {}, OnCaption());
  EXPECT_EQ(log, (QStringList{"Click", "MouseMove 0 0,0"}));
}

TEST_F(ButtonEvents, ADoubleClickRaisesClickOnceAndDblClickOnce) {
  MoveTo(On(10, 10));
  log.clear();
  QTest::mouseDClick(Window(), Qt::LeftButton, {}, On(10, 10));
  EXPECT_EQ(log, (QStringList{"MouseDown 1 150,150", "Click", "MouseMove 0 0,0",
                              "MouseUp 1 150,150", "DblClick", "MouseUp 1 150,150"}));
  ExpectColourNear(TopFace(), QColor(0xE0, 0xE0, 0xE0));  // repainted in the normal state
}

TEST_F(ButtonEvents, OtherButtonsRaiseTheirEventsButDoNotClick) {
  MoveTo(On(10, 10));
  log.clear();
  QTest::mouseClick(Window(), Qt::RightButton, {}, On(10, 10));
  EXPECT_EQ(log, (QStringList{"MouseDown 2 150,150", "MouseUp 2 150,150"}));
}

TEST_F(ButtonEvents, SpaceAndEnterPressAFocusedButton) {
  button->setFocus();
  const QPoint caption = Caption().pos();
  QTest::keyPress(button, Qt::Key_Space);
  EXPECT_EQ(log, (QStringList{"KeyDown 32", "KeyPress 32", "Click"}));
  EXPECT_EQ(Caption().pos(), caption + QPoint(1, 1));
  QTest::keyPress(button, Qt::Key_Space, {}, -1);
  QTest::keyRelease(button, Qt::Key_Space);
  EXPECT_EQ(Caption().pos(), caption);
  EXPECT_EQ(log.count(QStringLiteral("Click")), 1);

  log.clear();
  QTest::keyClick(button, Qt::Key_Return);
  EXPECT_EQ(log, (QStringList{"KeyDown 13", "KeyPress 13", "Click", "KeyUp 13"}));
  log.clear();
  QTest::keyClick(button, Qt::Key_A);
  EXPECT_EQ(log, (QStringList{"KeyDown 65", "KeyPress 97", "KeyUp 65"}));
}

TEST_F(ButtonEvents, TheFocusedButtonShowsADottedMarkJustInsideItsEdge) {
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Becoming active, the window may have given its only button the focus.
  button->clearFocus();
  const QImage normal = button->grab().toImage();
  button->setFocus();
  const QImage focused = button->grab().toImage();
  const int right = normal.width() - 4;
  const int bottom = normal.height() - 4;
  int marked = 0;
  for (int y = 0; y < normal.height(); ++y) {
    for (int x = 0; x < normal.width(); ++x) {
      if (normal.pixel(x, y) == focused.pixel(x, y)) continue;
      ++marked;
      const bool onMark = ((x == 3 || x == right) && y >= 3 && y <= bottom) ||
                          ((y == 3 || y == bottom) && x >= 3 && x <= right);
      EXPECT_TRUE(onMark) << x << "," << y;
    }
  }
  EXPECT_GT(marked, normal.width() / 2);  // dotted: every other pixel or so
  // Under the pointer the mark stays, and it goes with the focus.
  MoveTo(On(10, 10));
  const QImage lit = button->grab().toImage();
  button->clearFocus();
  EXPECT_NE(button->grab().toImage(), lit);
  MoveTo(On(-10, 10));
  EXPECT_EQ(button->grab().toImage(), normal);
}

TEST_F(ButtonEvents, ADisabledButtonUnderThePointerShowsItsNormalFace) {
  // Read while enabled: disabled, the palette answers with its greyed text,
  // which the caption does not take.
  const QColor normalCaption = System(QPalette::ButtonText);
  MoveTo(On(10, 10));
  ExpectColourNear(TopFace(), QColor(0xC0, 0xC0, 0xFF));
  window.setEnabled(false);  // as the window disables the frame that holds it
  ExpectColourNear(TopFace(), QColor(0xE0, 0xE0, 0xE0));
  EXPECT_EQ(CaptionColour(), normalCaption);
  window.setEnabled(true);
  MoveTo(On(12, 10));
  ExpectColourNear(TopFace(), QColor(0xC0, 0xC0, 0xFF));
}

}  // namespace
}  // namespace lumabutton
