/*
 * Writes a bag as its text form and reads one back. ToText writes each entry as "name = value",
 * formatting the value with a visitor. FromText splits the text into lines, checks each name,
 * refuses repeated names, and has a ValueReader read one value with nothing after it. Find, Store
 * and Remove scan entries_ in order and compare names without regard to case, so writing to an
 * existing name keeps its place in the text.
 */
#include "gradientbutton/property_bag.h"

#include <QByteArray>
#include <algorithm>
#include <limits>

namespace lumabutton {
namespace {

// Only backslash, quote, newline, carriage return and tab are escaped, exactly the escapes
// ReadText undoes. For example a"b is written as "a\"b"; every other character, non-ASCII ones
// included, is written as it is.
QString Quoted(const QString& text) {
  QString out = QStringLiteral("\"");
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '\\':
        out += QStringLiteral("\\\\");
        break;
      case '"':
        out += QStringLiteral("\\\"");
        break;
      case '\n':
        out += QStringLiteral("\\n");
        break;
      case '\r':
        out += QStringLiteral("\\r");
        break;
      case '\t':
        out += QStringLiteral("\\t");
        break;
      default:
        out += c;
    }
  }
  return out + u'"';
}

QString BooleanText(bool value) {
  return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString ValueText(const PropertyValue& value) {
  struct Writer {
    QString operator()(bool b) const { return BooleanText(b); }
    QString operator()(qint32 n) const { return QString::number(n); }
    QString operator()(Colour c) const {
      // Written as eight upper-case hexadecimal digits padded with zeros, so 0xE0E0E0 becomes
      // &H00E0E0E0&.
      return QStringLiteral("&H%1&").arg(c.value, 8, 16, QChar(u'0')).toUpper();
    }
    QString operator()(const QString& s) const { return Quoted(s); }
    QString operator()(const FontSpec& f) const {
      // The point size keeps up to six significant digits, so 9 is written as 9 and 10.5 as 10.5.
      return QStringLiteral("Font(%1, %2, %3, %4, %5, %6)")
          .arg(Quoted(f.family), QString::number(f.pointSize, 'g', 6), QString::number(f.weight),
               BooleanText(f.italic), BooleanText(f.underline), BooleanText(f.strikeOut));
    }
    QString operator()(const Picture& p) const {
      // A picture from a resource is saved by its name and reloaded from that resource when read.
      // Any other picture is saved as its bytes in base64.
      if (!p.resourceName().isEmpty())
        return QStringLiteral("Picture(%1)").arg(Quoted(p.resourceName()));
      return QStringLiteral("Picture(data \"%1\")").arg(QString::fromLatin1(p.data().toBase64()));
    }
  };
  return std::visit(Writer{}, value);
}

// Reads one value of the text form, left to right; every Read* leaves the
// position after what it read, or fails and leaves `error` set.
class ValueReader {
 public:
  explicit ValueReader(QStringView text) : text_(text) {}

  // The order of the tests matters: a quote, then &H, Font( and Picture(, then a leading T or F.
  // Anything else is read as a number, which fails with "not a value" when it is not one.
  std::optional<PropertyValue> ReadValue() {
    SkipSpaces();
    if (Peek() == u'"') return Wrap(ReadText());
    if (Accept(u"&H")) return Wrap(ReadColour());
    if (Accept(u"Font(")) return Wrap(ReadFont());
    if (Accept(u"Picture(")) return Wrap(ReadPicture());
    if (Peek() == u'T' || Peek() == u'F') return Wrap(ReadBoolean());
    return Wrap(ReadNumber());
  }

  // Only the space character is skipped here, so a tab or carriage return left after a value makes
  // this false.
  bool AtEnd() {
    SkipSpaces();
    return position_ == text_.size();
  }
  const QString& error() const { return error_; }

 private:
  template <class T>
  static std::optional<PropertyValue> Wrap(std::optional<T> value) {
    if (!value) return std::nullopt;
    return PropertyValue(std::move(*value));
  }

  QChar Peek() const { return position_ < text_.size() ? text_[position_] : QChar(); }
  void SkipSpaces() {
    while (position_ < text_.size() && text_[position_] == u' ') ++position_;
  }
  bool Accept(QStringView token) {
    SkipSpaces();
    // The match is case-sensitive and consumes input only on success, although the spaces before
    // it stay skipped either way.
    if (!text_.mid(position_).startsWith(token)) return false;
    position_ += token.size();
    return true;
  }
  bool Expect(QStringView token) {
    if (Accept(token)) return true;
    Fail(QStringLiteral("expected '%1'").arg(token));
    return false;
  }
  std::nullopt_t Fail(const QString& why) {
    // The first reason is kept. A caller's more general message, such as "a font needs a size",
    // does not replace a more precise one set earlier.
    if (error_.isEmpty()) error_ = why;
    return std::nullopt;
  }

  std::optional<QString> ReadText() {
    SkipSpaces();
    if (Peek() != u'"') return Fail(QStringLiteral("expected a quoted text"));
    QString out;
    // A backslash as the last character breaks out of the loop and is reported as a missing
    // closing quote.
    for (++position_; position_ < text_.size(); ++position_) {
      QChar c = text_[position_];
      if (c == u'"') {
        ++position_;
        return out;
      }
      if (c == u'\\') {
        if (++position_ == text_.size()) break;
        switch (text_[position_].unicode()) {
          case 'n':
            c = u'\n';
            break;
          case 'r':
            c = u'\r';
            break;
          case 't':
            c = u'\t';
            break;
          case '\\':
          case '"':
            c = text_[position_];
            break;
          default:
            return Fail(QStringLiteral("unknown escape in a text"));
        }
      }
      out += c;
    }
    return Fail(QStringLiteral("a text without its closing quote"));
  }

  std::optional<Colour> ReadColour() {
    // Exactly eight characters must follow &H with no spaces in between. For &HFF& those eight
    // include the '&' and whatever comes after it, so toUInt fails and the colour is refused.
    const QStringView digits = text_.mid(position_, 8);
    bool ok = digits.size() == 8;
    const quint32 value = ok ? digits.toUInt(&ok, 16) : 0;
    if (!ok) return Fail(QStringLiteral("a colour needs eight hexadecimal digits"));
    position_ += 8;
    if (!Expect(u"&")) return std::nullopt;
    return Colour{value};
  }

  std::optional<bool> ReadBoolean() {
    if (Accept(u"True")) return true;
    if (Accept(u"False")) return false;
    return Fail(QStringLiteral("expected True or False"));
  }

  // The characters of a number: an optional sign, digits and a decimal point.
  QStringView NumberToken() {
    SkipSpaces();
    const qsizetype start = position_;
    if (Peek() == u'-') ++position_;
    while (Peek().isDigit() || Peek() == u'.') ++position_;
    return text_.mid(start, position_ - start);
  }

  std::optional<qint32> ReadNumber() {
    bool ok = false;
    // An empty token, such as a value that starts with a letter, makes toInt fail.
    const qint32 value = NumberToken().toInt(&ok);
    if (!ok) return Fail(QStringLiteral("not a value"));
    return value;
  }

  std::optional<FontSpec> ReadFont() {
    FontSpec font;
    std::optional<QString> family = ReadText();
    if (!family || !Expect(u",")) return std::nullopt;
    font.family = *family;
    bool ok = false;
    // The point size is read as a double, so both 9 and 10.5 are accepted.
    font.pointSize = NumberToken().toDouble(&ok);
    if (!ok || !Expect(u",")) return Fail(QStringLiteral("a font needs a size"));
    std::optional<qint32> weight = ReadNumber();
    if (!weight || !Expect(u",")) return std::nullopt;
    font.weight = *weight;
    // The three flags are read in order. The last one, strikeOut, must be followed by the closing
    // parenthesis and the others by a comma, as in Font("Sans", 9, 700, False, False, False).
    for (bool* flag : {&font.italic, &font.underline, &font.strikeOut}) {
      std::optional<bool> value = ReadBoolean();
      if (!value) return std::nullopt;
      *flag = *value;
      if (!Expect(flag == &font.strikeOut ? u")" : u",")) return std::nullopt;
    }
    return font;
  }

  std::optional<Picture> ReadPicture() {
    // The space is part of the token. With "data " the quoted text is base64 bytes; without it,
    // the text is a resource name.
    const bool inline_data = Accept(u"data ");
    std::optional<QString> text = ReadText();
    if (!text || !Expect(u")")) return std::nullopt;
    std::optional<Picture> picture =
        inline_data ? Picture::FromData(QByteArray::fromBase64(
                          text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors))
                    : Picture::FromResource(*text);
    if (!picture) return Fail(QStringLiteral("not a picture"));
    return picture;
  }

  QStringView text_;
  qsizetype position_ = 0;
  QString error_;
};

// Names may use only ASCII letters, digits and the underscore.
bool IsNameCharacter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'_';
}

}  // namespace

FontSpec FontSpec::Of(const QFont& font) {
  return FontSpec{font.family(), font.pointSizeF(), font.weight(),
                  font.italic(), font.underline(),  font.strikeOut()};
}

QFont FontSpec::ToFont() const {
  QFont font(family);
  // A point size of zero, the default, leaves QFont's own size in place.
  if (pointSize > 0) font.setPointSizeF(pointSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(italic);
  font.setUnderline(underline);
  font.setStrikeOut(strikeOut);
  return font;
}

const PropertyValue* PropertyBag::Find(QStringView name) const {
  for (const auto& [key, value] : entries_) {
    // Returns the first entry whose name matches without regard to case.
    if (name.compare(key, Qt::CaseInsensitive) == 0) return &value;
  }
  return nullptr;
}

void PropertyBag::Store(QStringView name, PropertyValue value) {
  for (auto& [key, stored] : entries_) {
    if (name.compare(key, Qt::CaseInsensitive) == 0) {
      stored = std::move(value);
      return;
    }
  }
  // A new name is lower-cased and appended at the end; replacing a value keeps both its position
  // and its stored key.
  entries_.emplace_back(name.toString().toLower(), std::move(value));
}

void PropertyBag::Remove(QStringView name) {
  // Every entry whose name matches is removed, not just the first.
  std::erase_if(entries_, [name](const auto& entry) {
    return name.compare(entry.first, Qt::CaseInsensitive) == 0;
  });
}

QStringList PropertyBag::Names() const {
  QStringList names;
  for (const auto& entry : entries_) names.append(entry.first);
  return names;
}

QString PropertyBag::ToText() const {
  QString text;
  for (const auto& [key, value] : entries_)
    text += key + QStringLiteral(" = ") + ValueText(value) + u'\n';
  return text;
}

std::optional<PropertyBag> PropertyBag::FromText(QStringView text, QString* error) {
  PropertyBag bag;
  qsizetype number = 0;
  // Blank lines are skipped but still counted, so the line number in an error is the line's place
  // in the text.
  for (QStringView line : text.split(u'\n')) {
    ++number;
    if (line.trimmed().isEmpty()) continue;
    auto refuse = [&](const QString& why) {
      if (error != nullptr) *error = QStringLiteral("line %1: %2").arg(number).arg(why);
      return std::nullopt;
    };
    const qsizetype equals = line.indexOf(u'=');
    const QStringView name = line.left(equals).trimmed();
    // Only the first '=' splits the line, so caption = "a=b" gives the name caption and keeps
    // "a=b" as the text.
    if (equals < 0 || name.isEmpty() || !std::all_of(name.begin(), name.end(), IsNameCharacter)) {
      return refuse(QStringLiteral("expected name = value"));
    }
    // The check ignores case: a line for Caption after one for caption is refused as "Caption is
    // given twice".
    if (bag.Contains(name)) return refuse(QStringLiteral("%1 is given twice").arg(name));
    ValueReader reader(line.mid(equals + 1));
    std::optional<PropertyValue> value = reader.ReadValue();
    if (!value) return refuse(reader.error());
    if (!reader.AtEnd()) return refuse(QStringLiteral("unexpected text after the value"));
    // Appended directly rather than through Store, so the entries keep the order of the text.
    bag.entries_.emplace_back(name.toString().toLower(), std::move(*value));
  }
  return bag;
}

}  // namespace lumabutton
