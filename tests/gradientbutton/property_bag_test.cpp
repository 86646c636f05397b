// The property bag: names without letter case, defaults not stored, and its
// text form.
#include "gradientbutton/property_bag.h"

#include <gtest/gtest.h>

#include <QFile>

#include "tests/gradientbutton/qt_support.h"

namespace lumabutton {
namespace {

TEST(PropertyBag, NamesIgnoreLetterCaseAndAreKeptInLowerCase) {
  PropertyBag bag;
  bag.WriteProperty<qint32>(u"IconSize", 4, 2);
  EXPECT_EQ(bag.ReadProperty<qint32>(u"iconsize", 2), 4);
  EXPECT_EQ(bag.ReadProperty<qint32>(u"ICONSIZE", 2), 4);
  EXPECT_EQ(bag.Names(), QStringList{QStringLiteral("iconsize")});
  bag.WriteProperty<qint32>(u"iconSIZE", 3, 2);
  EXPECT_EQ(bag.Names(), QStringList{QStringLiteral("iconsize")});
  EXPECT_EQ(bag.ReadProperty<qint32>(u"IconSize", 2), 3);
}

TEST(PropertyBag, DefaultsAreNotStoredAndMissingOrMistypedNamesReadAsDefaults) {
  PropertyBag bag;
  bag.WriteProperty<bool>(u"Gradient", true, true);
  EXPECT_FALSE(bag.Contains(u"Gradient"));
  bag.WriteProperty<bool>(u"Gradient", false, true);
  bag.WriteProperty<bool>(u"Gradient", true, true);  // back to the default: gone again
  EXPECT_FALSE(bag.Contains(u"Gradient"));
  bag.WriteProperty<qint32>(u"TextAlign", 1, 0);
  EXPECT_EQ(bag.ReadProperty<QString>(u"TextAlign", QStringLiteral("x")), QStringLiteral("x"));
  EXPECT_EQ(bag.ReadProperty<Colour>(u"BackColor1", Colour{7}), Colour{7});
}

TEST(PropertyBag, TextFormRoundTripsEveryKindOfValue) {
  testing::Application();
  PropertyBag bag;
  bag.WriteProperty<Colour>(u"ForeColor", Colour{0x80000012}, Colour{});
  bag.WriteProperty<bool>(u"Enabled", false, true);
  bag.WriteProperty<FontSpec>(
      u"Font", FontSpec{QStringLiteral("DejaVu Serif"), 10.5, 700, true, false, true}, FontSpec{});
  bag.WriteProperty<qint32>(u"MousePointer", -2147483647 - 1, 0);
  bag.WriteProperty<QString>(u"Caption", QStringLiteral("a \"b\" \\ c\r\nd\te"), QString());
  bag.WriteProperty<Picture>(u"Icon", *Picture::FromResource(QStringLiteral(":/buttons/pack.svg")),
                             Picture());
  const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";
  bag.WriteProperty<Picture>(u"MouseIcon", *Picture::FromData(svg), Picture());

  const QString text = bag.ToText();
  EXPECT_EQ(text.section(u'\n', 0, 4),
            QStringLiteral("forecolor = &H80000012&\n"
                           "enabled = False\n"
                           "font = Font(\"DejaVu Serif\", 10.5, 700, True, False, True)\n"
                           "mousepointer = -2147483648\n"
                           "caption = \"a \\\"b\\\" \\\\ c\\r\\nd\\te\""));
  EXPECT_EQ(text.section(u'\n', 5, 5), QStringLiteral("icon = Picture(\":/buttons/pack.svg\")"));
  EXPECT_TRUE(text.section(u'\n', 6, 6).startsWith(QStringLiteral("mouseicon = Picture(data \"")));

  const std::optional<PropertyBag> read = PropertyBag::FromText(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, bag);
  EXPECT_EQ(read->ToText(), text);
  EXPECT_EQ(read->ReadProperty<Picture>(u"MouseIcon", Picture()).data(), svg);
}

TEST(PropertyBag, RefusesTextThatIsNoBag) {
  testing::Application();
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"caption", "line 1: expected name = value"},
      {"\nbad name = 1", "line 2: expected name = value"},
      {"a = 1\nA = 2", "line 2: A is given twice"},
      {"a = 99999999999", "line 1: not a value"},
      {"a = 1 2", "line 1: unexpected text after the value"},
      {"a = \"open", "line 1: a text without its closing quote"},
      {"a = \"\\q\"", "line 1: unknown escape in a text"},
      {"a = &H123&", "line 1: a colour needs eight hexadecimal digits"},
      {"a = Tru", "line 1: expected True or False"},
      {"a = Font(\"x\", big, 400, False, False, False)", "line 1: a font needs a size"},
      {"a = Font(\"x\", 9, 400, False, False)", "line 1: expected ','"},
      {"a = Picture(\":/no/such.svg\")", "line 1: not a picture"},
      {"a = Picture(\"/etc/passwd\")", "line 1: not a picture"},
      {"a = Picture(data \"bm90IGFuIGltYWdl\")", "line 1: not a picture"},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(PropertyBag::FromText(QString::fromUtf8(c.text), &error)) << c.text;
    EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
  }
}

// A button lays out its icon again at every resize and hover: the picture is
// parsed once for it and its copies, and each size drawn once.
TEST(Picture, IsParsedOnceAndEachSizeDrawnOnce) {
  testing::Application();
  const int before = Picture::SvgParses();
  const std::optional<Picture> icon = Picture::FromResource(QStringLiteral(":/buttons/pack.svg"));
  ASSERT_TRUE(icon);
  const Picture copy = *icon;
  const QPixmap large = icon->Render(QSize(32, 32));
  EXPECT_EQ(copy.Render(QSize(32, 32)).cacheKey(), large.cacheKey());
  const QSize sizes[] = {{16, 16}, {55, 40}, {11, 11}, {122, 43}, {32, 32}, {16, 16}};
  for (const QSize size : sizes) EXPECT_EQ(copy.Render(size).size(), size);
  EXPECT_EQ(Picture::SvgParses(), before + 1);

  // What is kept is what a fresh picture draws.
  QFile file(QStringLiteral(":/buttons/pack.svg"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::optional<Picture> fresh = Picture::FromData(file.readAll());
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->Render(QSize(32, 32)).toImage(), large.toImage());
  EXPECT_EQ(*fresh, Picture::FromData(fresh->data()));
  EXPECT_FALSE(*fresh == *icon);  // one names its resource, the other holds bytes
}

}  // namespace
}  // namespace lumabutton
