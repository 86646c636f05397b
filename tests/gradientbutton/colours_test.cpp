// Colour values, their channels, and the two drawing primitives of the face.
#include "gradientbutton/colours.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "gradientbutton/face_paint.h"
#include "tests/gradientbutton/qt_support.h"

namespace lumabutton {
namespace {

TEST(UnRGB, ReadsChannelsFromTheHexadecimalDigits) {
  struct Case {
    qint32 value;
    qint32 part;
    qint32 expected;
  };
  const Case cases[] = {
      {0x336699, 0, 0x99},
      {0x336699, 1, 0x66},
      {0x336699, 2, 0x33},
      {0x336699, 3, 0},
      {0x336699, -1, 0},
      {0x0000FF, 0, 0xFF},
      {0x0000FF, 2, 0},
      {0x5, 0, 0x05},
      // More than six digits: the same positions, so -1 reads as white.
      {-1, 0, 255},
      {-1, 1, 255},
      {-1, 2, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnRGB(c.value, c.part), c.expected) << std::hex << c.value << " part " << c.part;
  }
}

TEST(OleTranslateColor, DirectColoursPassAndSystemColoursComeFromThePalette) {
  testing::Application();
  QPalette palette;
  palette.setColor(QPalette::Active, QPalette::Button, QColor(0x12, 0x34, 0x56));
  palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(1, 2, 3));
  EXPECT_EQ(OleTranslateColor(Colour{0x00E0C0A0}, palette), 0x00E0C0A0u);
  EXPECT_EQ(OleTranslateColor(SystemColour(15), palette), 0x00563412u);  // button face
  EXPECT_EQ(OleTranslateColor(SystemColour(18), palette), 0x00030201u);  // button text
  EXPECT_EQ(OleTranslateColor(SystemColour(31), palette), std::nullopt);
  EXPECT_EQ(OleTranslateColor(Colour{0x01000003}, palette), std::nullopt);  // no palettes here
  EXPECT_EQ(ShownColour(SystemColour(99), palette), QColor(Qt::white));
}

TEST(GradientChannel16, ScalesTo65534) {
  EXPECT_EQ(GradientChannel16(0), 0);
  EXPECT_EQ(GradientChannel16(128), 32895);
  EXPECT_EQ(GradientChannel16(224), 57567);
  EXPECT_EQ(GradientChannel16(255), 0xFFFE);
}

QColor At(const QImage& image, int x, int y) {
  return image.pixelColor(x, y);
}

TEST(GradientFill, EachEdgeTakesTheColourOfTheVertexOnIt) {
  testing::Application();
  const GradientVertex black{QPoint(0, 0), 0, 0, 0};
  const GradientVertex white{QPoint(100, 50), 0xFFFE, 0xFFFE, 0xFFFE};
  for (const bool reversed : {false, true}) {
    QImage image(100, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    QPainter painter(&image);
    // The vertex order does not matter: positions decide.
    GradientFill(painter, reversed ? white : black, reversed ? black : white,
                 GradientMode::Horizontal);
    painter.end();
    testing::ExpectColourNear(At(image, 0, 25), QColor(Qt::black), 3);
    testing::ExpectColourNear(At(image, 99, 25), QColor(Qt::white), 3);
    testing::ExpectColourNear(At(image, 50, 0), QColor(128, 128, 128), 3);
    EXPECT_EQ(At(image, 50, 0), At(image, 50, 49));
  }
  QImage image(100, 50, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  GradientFill(painter, black, white, GradientMode::Vertical);
  painter.end();
  testing::ExpectColourNear(At(image, 10, 0), QColor(Qt::black), 3);
  testing::ExpectColourNear(At(image, 10, 49), QColor(Qt::white), 3);
  EXPECT_EQ(At(image, 0, 30), At(image, 99, 30));
}

TEST(DrawEdge, RingsUseTheSystemColoursOfEachKind) {
  testing::Application();
  QPalette palette;
  const QColor light(250, 250, 250), midlight(200, 200, 200), dark(100, 100, 100),
      shadow(10, 10, 10);
  palette.setColor(QPalette::Active, QPalette::Light, light);
  palette.setColor(QPalette::Active, QPalette::Midlight, midlight);
  palette.setColor(QPalette::Active, QPalette::Dark, dark);
  palette.setColor(QPalette::Active, QPalette::Shadow, shadow);
  const QColor none(1, 2, 3);
  struct Case {
    int kind;
    QColor outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
  };
  const Case cases[] = {
      {edge::RaisedInner, light, dark, none, none},
      {edge::SunkenOuter, dark, light, none, none},
      {edge::Raised, midlight, shadow, light, dark},
      {edge::Sunken, dark, light, shadow, midlight},
  };
  for (const Case& c : cases) {
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(none);
    QPainter painter(&image);
    DrawEdge(painter, image.rect(), c.kind, palette);
    painter.end();
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(At(image, 5, 0), c.outerTopLeft);
    EXPECT_EQ(At(image, 0, 5), c.outerTopLeft);
    EXPECT_EQ(At(image, 5, 9), c.outerBottomRight);
    EXPECT_EQ(At(image, 19, 5), c.outerBottomRight);
    EXPECT_EQ(At(image, 19, 0), c.outerBottomRight);  // the corners belong to the bottom-right
    EXPECT_EQ(At(image, 0, 9), c.outerBottomRight);
    EXPECT_EQ(At(image, 5, 1), c.innerTopLeft);
    EXPECT_EQ(At(image, 5, 8), c.innerBottomRight);
    EXPECT_EQ(At(image, 5, 5), none);
  }
}

}  // namespace
}  // namespace lumabutton
