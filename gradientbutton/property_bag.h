#pragma once
// A property bag: the saved settings of one control, as named values in the
// order they were written. Names are matched without regard to letter case and
// kept in lower case, which is how saved forms spell them. A value equal to its
// default is not stored, so a bag holds only what differs from a new control.
//
// The text form has one line per value, `name = value`:
//   True / False            a Boolean
//   -12                     a 32-bit number
//   &H00E0E0E0&             a colour (eight hexadecimal digits)
//   "Split \"all\"\n"       a text, with \\ \" \n \r \t escapes
//   Font("Sans", 9, 700, False, False, False)
//                           family, point size, weight, italic, underline, strike-out
//   Picture(":/buttons/cortar.svg")   a picture built into the program
//   Picture(data "PHN2Zy...")         a picture's bytes in base64

#include <QFont>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "gradientbutton/colours.h"
#include "gradientbutton/picture.h"

namespace lumabutton {

// The parts of a font that a bag keeps.
struct FontSpec {
  QString family;
  double pointSize = 0;
  int weight = QFont::Normal;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;

  static FontSpec Of(const QFont& font);
  QFont ToFont() const;
  bool operator==(const FontSpec&) const = default;
};

using PropertyValue = std::variant<bool, qint32, Colour, QString, FontSpec, Picture>;

class PropertyBag {
 public:
  // The stored value of that name, or `defaultValue` when there is none or it
  // is of another kind.
  template <class T>
  T ReadProperty(QStringView name, const std::type_identity_t<T>& defaultValue) const {
    const PropertyValue* found = Find(name);
    if (found == nullptr) return defaultValue;
    if (const T* value = std::get_if<T>(found)) return *value;
    return defaultValue;
  }

  // Stores the value under the name, or removes the name when the value equals
  // its default.
  template <class T>
  void WriteProperty(QStringView name, const T& value,
                     const std::type_identity_t<T>& defaultValue) {
    if (value == defaultValue) {
      Remove(name);
    } else {
      Store(name, PropertyValue(value));
    }
  }

  QStringList Names() const;
  bool Contains(QStringView name) const { return Find(name) != nullptr; }

  QString ToText() const;
  // The bag of a text form; nothing for text that is not one, with the line
  // and the reason in `error`.
  static std::optional<PropertyBag> FromText(QStringView text, QString* error = nullptr);

  bool operator==(const PropertyBag&) const = default;

 private:
  const PropertyValue* Find(QStringView name) const;
  void Store(QStringView name, PropertyValue value);
  void Remove(QStringView name);

  std::vector<std::pair<QString, PropertyValue>> entries_;
};

}  // namespace lumabutton
