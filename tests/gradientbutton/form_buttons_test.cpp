// The main window's saved buttons.
#include "gradientbutton/form_buttons.h"

#include <gtest/gtest.h>

#include <QFile>

#include "tests/gradientbutton/qt_support.h"

namespace lumabutton {
namespace {

TEST(FormButtons, EveryButtonOfTheMainWindowHasItsIcon) {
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
  }
  lumb button(&frame);
  EXPECT_FALSE(ApplySavedProperties(button, QStringLiteral("CORTAR")));
}

// The form data of earlier builds, which held the buttons' places too, reads
// as today's: the places are passed over, the window has its own.
TEST(FormButtons, FormDataWithPlacesReadsAsTodays) {
  testing::Application();
  QFile earlier(QStringLiteral(VORPA_BUTTON_DATA "/form_buttons_with_places.txt"));
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  QString error;
  const auto read = ParseFormButtons(QString::fromUtf8(earlier.readAll()), &error);
  ASSERT_TRUE(read) << error.toStdString();
  const std::vector<SavedButton> today = LoadFormButtons();
  ASSERT_EQ(read->size(), today.size());
  for (size_t i = 0; i < today.size(); ++i) {
    EXPECT_EQ((*read)[i].name, today[i].name);
    EXPECT_EQ((*read)[i].properties.ToText(), today[i].properties.ToText()) << i;
  }
}

TEST(FormButtons, RefusesFormDataThatIsNotOne) {
  testing::Application();
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"# comment\ncaption = \"x\"", "line 2: expected [name]"},
      {"[a] 1 2 3", "line 1: expected [name]"},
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
