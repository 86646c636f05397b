#pragma once
// Colour values as the button keeps and saves them: a 32-bit number that is
// either a direct colour &H00BBGGRR (red in the lowest byte) or a system colour
// &H800000nn, whose value comes from the widget palette when it is drawn.

#include <QColor>
#include <QPalette>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace lumabutton {

// A colour value; a type of its own so that a property bag can tell it from a
// plain number and save it in hexadecimal.
struct Colour {
  quint32 value = 0;
  auto operator<=>(const Colour&) const = default;
};

inline constexpr quint32 kSystemColourFlag = 0x80000000u;

// System colour numbers the button draws with.
namespace syscolour {
inline constexpr int ButtonShadow = 16;
inline constexpr int ButtonText = 18;
inline constexpr int ButtonHighlight = 20;
inline constexpr int DarkShadow3D = 21;
inline constexpr int Light3D = 22;
}  // namespace syscolour

constexpr Colour SystemColour(int number) {
  return Colour{kSystemColourFlag | static_cast<quint32>(number)};
}

// The direct colour (&H00BBGGRR) of a colour value: direct colours as they are,
// system colours 0-30 from the palette's active group. Nothing for any other
// value (an unknown system colour, a palette index: there are no palettes here).
std::optional<quint32> OleTranslateColor(Colour colour, const QPalette& palette);

// One channel of a colour number, read from its upper-case hexadecimal digits:
// part 0 red, 1 green, 2 blue, any other 0. Values of more than six digits are
// read at the same digit positions, so -1 gives 255 for every channel.
qint32 UnRGB(qint32 ColorVal, qint32 Part);

// The colour of a direct colour number (&H00BBGGRR).
QColor DirectColour(quint32 bbggrr);

// The colour a value shows as: a value that cannot be translated shows white.
QColor ShownColour(Colour colour, const QPalette& palette);

}  // namespace lumabutton
