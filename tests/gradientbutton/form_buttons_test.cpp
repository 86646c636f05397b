// The main window's saved buttons.
#include "gradientbutton/form_buttons.h"

#include <gtest/gtest.h>

#include "tests/gradientbutton/qt_support.h"

namespace lumabutton {
namespace {

TEST(FormButtons, EveryButtonOfTheMainWindowHasItsPlaceAndIcon) {
  testing::Application();
  const std::vector<SavedButton> buttons = LoadFormButtons();
  QStringList names;
  for (const SavedButton& saved : buttons) {
    names << saved.name;
    EXPECT_FALSE(saved.properties.ReadProperty<Picture>(u"Icon", Picture()).isNull())
        << saved.name.toStdString();
    EXPECT_EQ(saved.properties.ReadProperty<QString>(u"Caption", QStringLiteral("Command")),
              QString());
  }
  EXPECT_EQ(names, (QStringList{"cortar", "pegar", "pack", "Cortauno", "cortafolder", "cortavarios",
                                "cierra", "cortar_dos", "morefiles", "moredirs", "cancelar"}));
  EXPECT_EQ(buttons[1].placeTwips, QRect(1150, 225, 810, 600));
  EXPECT_EQ(buttons[6].placeTwips, QRect(2835, 98, 255, 255));
}

TEST(FormButtons, EachButtonSavesBackExactlyWhatItLoaded) {
  testing::Application();
  QWidget frame;
  for (const SavedButton& saved : LoadFormButtons()) {
    lumb button(&frame);
    ASSERT_TRUE(ApplySavedProperties(button, saved.name));
    PropertyBag again;
    button.WriteProperties(again);
    EXPECT_EQ(again.ToText(), saved.properties.ToText()) << saved.name.toStdString();
    EXPECT_EQ(button.objectName(), saved.name);
    EXPECT_EQ(button.geometry(), TwipsToPixels(saved.placeTwips));
  }
  lumb button(&frame);
  EXPECT_FALSE(ApplySavedProperties(button, QStringLiteral("CORTAR")));
}

TEST(FormButtons, TwipsBecomeRoundedPixels) {
  EXPECT_EQ(TwipsToPixels(QRect(200, 232, 820, 600)), QRect(13, 15, 55, 40));
  EXPECT_EQ(TwipsToPixels(QRect(0, 0, 1830, 645)), QRect(0, 0, 122, 43));
}

TEST(FormButtons, RefusesFormDataThatIsNotOne) {
  testing::Application();
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"# comment\ncaption = \"x\"", "line 2: expected [name] left top width height"},
      {"[a] 1 2 3", "line 1: expected [name] left top width height"},
      {"[a] 1 2 3 4\n# note\ncaption = 5 5",
       "button a (lines from 2 on), line 2: unexpected text after the value"},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(ParseFormButtons(QString::fromUtf8(c.text), &error)) << c.text;
    EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
  }
  const auto empty = ParseFormButtons(u"# nothing\n\n");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace lumabutton
