// The button's properties, its face and layout, and saving and loading it.
#include "gradientbutton/lumb.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>

#include "tests/gradientbutton/button_fixture.h"

namespace lumabutton {
namespace {

using testing::Blend;
using testing::ExpectColourNear;

constexpr QRgb kLightGrey = 0xE0E0E0;
constexpr QRgb kMidGrey = 0x808080;

class Button : public testing::ButtonFixture {};

TEST_F(Button, NewControlShowsCommandOnAGreyVerticalGradientWithAThinRaisedEdge) {
  EXPECT_EQ(button->size(), QSize(122, 43));
  EXPECT_EQ(button->Caption(), QStringLiteral("Command"));
  EXPECT_EQ(button->GradientStyle(), grVertical);
  ExpectColourNear(TopFace(), kLightGrey);
  ExpectColourNear(BottomFace(), kMidGrey);
  EXPECT_GT(TopFace().red(), Pixel(4, 21).red());
  EXPECT_GT(Pixel(4, 21).red(), BottomFace().red());
  EXPECT_EQ(Pixel(10, 0), System(QPalette::Light));
  EXPECT_EQ(Pixel(0, 10), System(QPalette::Light));
  EXPECT_EQ(Pixel(10, 42), System(QPalette::Dark));
  EXPECT_EQ(Pixel(121, 10), System(QPalette::Dark));
  EXPECT_EQ(CaptionColour(), System(QPalette::ButtonText));
  EXPECT_TRUE(button->Icon().isNull());
  // The caption is centred over the face.
  EXPECT_EQ(Caption().x(), (122 - Caption().width()) / 2);
  EXPECT_EQ(Caption().y(), (43 - Caption().height()) / 2);
}

TEST_F(Button, GradientStyleOtherThanOneOrTwoIsRefusedAndReadsBackAsHorizontal) {
  const std::optional<ControlError> refused = button->setGradientStyle(3);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->number, static_cast<qint32>(0x80040001u));
  EXPECT_EQ(refused->description, QStringLiteral("Invalid HighlightStyle Value"));
  EXPECT_EQ(button->GradientStyle(), grHorizontal);

  EXPECT_FALSE(button->setGradientStyle(grHorizontal));
  ExpectColourNear(LeftFace(), kLightGrey);
  ExpectColourNear(RightFace(), kMidGrey);
  EXPECT_EQ(TopFace(), BottomFace());
}

TEST_F(Button, ColourWritesRepaintTheFaceAndGradientOffShowsTheBackground) {
  const QColor red(Qt::red);
  const QColor face = System(QPalette::Button);
  button->setBackColor1(Colour{0x0000FF});
  button->setBackColor2(SystemColour(15));  // button face
  // Rows 1 and 41 lie 1.5 rows from either end of the blend.
  ExpectColourNear(TopFace(), Blend(red, face, 1.5 / 43), 1);
  ExpectColourNear(BottomFace(), Blend(red, face, 41.5 / 43), 1);
  button->setBackColor2(Colour{0x7F000000});  // no colour at all: white
  ExpectColourNear(BottomFace(), Blend(red, Qt::white, 41.5 / 43), 1);

  button->setGradient(false);
  EXPECT_EQ(TopFace(), System(QPalette::Window));  // the surface's own background
  button->setBorderStyle3D(ThickBorder);
  EXPECT_EQ(Pixel(10, 0), System(QPalette::Midlight));
  EXPECT_EQ(Pixel(10, 1), System(QPalette::Light));
  EXPECT_EQ(Pixel(10, 42), System(QPalette::Shadow));
  EXPECT_EQ(Pixel(10, 41), System(QPalette::Dark));
}

TEST_F(Button, IconSizeStretchFillsTheFaceAndSetsTheIconSize) {
  QSignalSpy changes(button, &lumb::PropertyChanged);
  button->setIconSize(icStretch);
  EXPECT_EQ(button->IconWidth(), 122);
  EXPECT_EQ(button->IconHeight(), 43);
  EXPECT_EQ(Icon().geometry(), QRect(0, 0, 122, 43));
  QStringList names;
  for (const auto& change : changes) names << change.at(0).toString();
  EXPECT_TRUE(names.contains(QStringLiteral("IconWidth")));
  EXPECT_TRUE(names.contains(QStringLiteral("IconHeight")));
}

TEST_F(Button, IconSizesAndPlaces) {
  button->setIconSize(icSmall);
  EXPECT_EQ(Icon().size(), QSize(16, 16));
  EXPECT_EQ(button->IconWidth(), 16);
  button->setIconWidth(20);
  EXPECT_EQ(button->IconSize(), icCustom);
  EXPECT_EQ(Icon().size(), QSize(20, 16));
  button->setIconSize(9);  // no such size: no icon image
  EXPECT_EQ(Icon().size(), QSize(0, 0));

  button->setIconSize(icLarge);
  button->setIcoDistFromEdge(5);
  struct Case {
    qint32 align;
    QPoint place;
  };
  const Case cases[] = {
      {alRight, QPoint(122 - 32 - 5, (43 - 32) / 2)},
      {alLeft, QPoint(5, (43 - 32) / 2)},
      {alTop, QPoint((122 - 32) / 2, 5)},
      {alBottom, QPoint((122 - 32) / 2, 43 - 32 - 5)},
      {alCenter, QPoint((122 - 32) / 2, (43 - 32) / 2)},
      {7, QPoint((122 - 32) / 2, (43 - 32) / 2)},  // unknown: stays
  };
  for (const Case& c : cases) {
    button->setIconAlign(c.align);
    EXPECT_EQ(Icon().pos(), c.place) << c.align;
  }
}

TEST_F(Button, TextAlignPlacesTheCaptionWithoutMargin) {
  const QSize caption = Caption().size();
  struct Case {
    qint32 align;
    QPoint place;
  };
  const Case cases[] = {
      {alLeft, QPoint(0, (43 - caption.height()) / 2)},
      {alRight, QPoint(122 - caption.width(), (43 - caption.height()) / 2)},
      {alTop, QPoint((122 - caption.width()) / 2, 0)},
      {alBottom, QPoint((122 - caption.width()) / 2, 43 - caption.height())},
      {9, QPoint((122 - caption.width()) / 2, 43 - caption.height())},  // unknown: stays
  };
  for (const Case& c : cases) {
    button->setTextAlign(c.align);
    EXPECT_EQ(Caption().pos(), c.place) << c.align;
  }
}

TEST_F(Button, ALargerFontKeepsTheCaptionInPlaceUntilTheNextLayout) {
  const QPoint before = Caption().pos();
  const QSize smaller = Caption().size();
  QFont larger = button->font();
  larger.setPointSize(larger.pointSize() * 2);
  button->setFont(larger);
  EXPECT_EQ(Caption().pos(), before);
  EXPECT_GT(Caption().width(), smaller.width());
  button->setCaption(QStringLiteral("Go"));
  EXPECT_EQ(Caption().x(), (122 - Caption().width()) / 2);
}

TEST_F(Button, DisablingChangesNothingOfTheLook) {
  button->setIcon(*Picture::FromResource(QStringLiteral(":/buttons/pack.svg")));
  // Without the focus, which a disabled button gives up, and its mark with it.
  button->clearFocus();
  const QImage enabled = button->grab().toImage();
  button->setEnabled(false);
  EXPECT_FALSE(button->Enabled());
  EXPECT_EQ(button->grab().toImage(), enabled);
}

TEST_F(Button, AScreenReaderNamesItByItsCaptionOrElseItsTooltip) {
  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(button);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->role(), QAccessible::Button);
  button->setCaption(QStringLiteral("Join"));
  button->setToolTipText(QStringLiteral("Join the pieces"));
  EXPECT_EQ(reader->text(QAccessible::Name), QString("Join"));
  button->setCaption(QString());  // an icon alone
  EXPECT_EQ(reader->text(QAccessible::Name), QString("Join the pieces"));
  int clicks = 0;
  QObject::connect(button, &lumb::Click, [&] { ++clicks; });
  reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  button->setEnabled(false);
  EXPECT_TRUE(reader->state().disabled);
  reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(clicks, 1);
}

TEST_F(Button, ANewControlSavesNothingButItsCaption) {
  PropertyBag bag;
  button->WriteProperties(bag);
  EXPECT_EQ(bag.ToText(), QStringLiteral("checkcaption = \"Command\"\n"));
  lumb loaded(&window);
  loaded.ReadProperties(bag);
  EXPECT_EQ(loaded.Caption(), QStringLiteral("Command"));

  button->setCaption(QStringLiteral("Test"));
  PropertyBag test;
  button->WriteProperties(test);
  EXPECT_EQ(test.ToText(), QStringLiteral("caption = \"Test\"\n"));
}

TEST_F(Button, ASavedButtonRoundTripsByteForByte) {
  lumb& b = *button;
  b.setForeColor(Colour{0x00112233});
  b.setEnabled(false);
  b.setFont(QFont(QStringLiteral("DejaVu Serif"), 13, QFont::Bold, true));
  b.setToolTipText(QStringLiteral("Split the file"));
  b.setHighColor1(Colour{0x00010203});
  b.setHighlightOnHover(false);
  ASSERT_FALSE(b.setGradientStyle(grHorizontal));
  b.setHighColor2(Colour{0x80000005});
  b.setCaption(QStringLiteral("Cut \"it\"\nnow"));
  b.setMouseIcon(*Picture::FromResource(QStringLiteral(":/buttons/cierra.svg")));
  b.setMousePointer(99);
  b.setHighTextColor(Colour{0x00000000});
  b.setBackColor1(Colour{0x00A0B0C0});
  b.setBackColor2(Colour{0x00000001});
  b.setGradient(false);
  b.setIcon(*Picture::FromResource(QStringLiteral(":/buttons/pack.svg")));
  b.setIconAlign(alBottom);
  b.setIconWidth(24);
  b.setIconHeight(20);
  b.setTextAlign(alTop);
  b.setIcoDistFromEdge(3);
  b.setBorderStyle3D(ThickBorder);
  PropertyBag saved;
  b.WriteProperties(saved);
  const QString text = saved.ToText();
  EXPECT_EQ(saved.Names(), (QStringList{"forecolor",
                                        "enabled",
                                        "font",
                                        "tooltiptext",
                                        "checkcaption",
                                        "highcolor1",
                                        "highlightonhover",
                                        "highlightstyle",
                                        "highcolor2",
                                        "caption",
                                        "mouseicon",
                                        "mousepointer",
                                        "hightextcolor",
                                        "backcolor1",
                                        "backcolor2",
                                        "gradient",
                                        "icon",
                                        "iconsize",
                                        "iconalign",
                                        "iconwidth",
                                        "iconheight",
                                        "textalign",
                                        "icodistfromedge",
                                        "borderstyle3d"}));

  const std::optional<PropertyBag> reread = PropertyBag::FromText(text);
  ASSERT_TRUE(reread);
  lumb loaded(&window);
  loaded.ReadProperties(*reread);
  PropertyBag again;
  loaded.WriteProperties(again);
  EXPECT_EQ(again.ToText(), text);
  EXPECT_EQ(loaded.Caption(), b.Caption());
  EXPECT_EQ(loaded.IconSize(), icCustom);
  EXPECT_FALSE(loaded.Enabled());
}

TEST_F(Button, LoadingTakesTheStyleUncheckedAndTheCaptionFromCaptionLast) {
  const std::optional<PropertyBag> bag = PropertyBag::FromText(
      u"checkcaption = \"first\"\nhighlightstyle = 0\ncaption = \"second\"\niconsize = 7\n");
  ASSERT_TRUE(bag);
  button->ReadProperties(*bag);
  EXPECT_EQ(button->Caption(), QStringLiteral("second"));
  EXPECT_EQ(button->GradientStyle(), 0);
  EXPECT_EQ(Icon().size(), QSize(0, 0));
  // The resize handling paints style 0 as vertical.
  ExpectColourNear(TopFace(), kLightGrey);
  ExpectColourNear(BottomFace(), kMidGrey);
}

TEST(CreateControl, KnowsItsProgIdInAnyLetterCase) {
  testing::Application();
  QWidget parent;
  EXPECT_NE(createControl(QStringLiteral("LUMABUTTON.LUMB"), &parent), nullptr);
  EXPECT_EQ(createControl(QStringLiteral("VorpaZip.ZipUnzip"), &parent), nullptr);
}

}  // namespace
}  // namespace lumabutton
