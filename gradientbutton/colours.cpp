#include "gradientbutton/colours.h"

#include <QString>
#include <array>

namespace lumabutton {
namespace {

struct PaletteColour {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// The desktop's system colours 0-30 as the nearest roles of a Qt palette.
constexpr std::array<PaletteColour, 31> kSystemColours{{
    {QPalette::Active, QPalette::Button},           // 0 scroll bar
    {QPalette::Active, QPalette::Window},           // 1 desktop
    {QPalette::Active, QPalette::Highlight},        // 2 active caption
    {QPalette::Inactive, QPalette::Highlight},      // 3 inactive caption
    {QPalette::Active, QPalette::Window},           // 4 menu
    {QPalette::Active, QPalette::Base},             // 5 window
    {QPalette::Active, QPalette::Shadow},           // 6 window frame
    {QPalette::Active, QPalette::WindowText},       // 7 menu text
    {QPalette::Active, QPalette::Text},             // 8 window text
    {QPalette::Active, QPalette::HighlightedText},  // 9 caption text
    {QPalette::Active, QPalette::Button},           // 10 active border
    {QPalette::Inactive, QPalette::Button},         // 11 inactive border
    {QPalette::Active, QPalette::Mid},              // 12 application workspace
    {QPalette::Active, QPalette::Highlight},        // 13 highlight
    {QPalette::Active, QPalette::HighlightedText},  // 14 highlighted text
    {QPalette::Active, QPalette::Button},           // 15 button face
    {QPalette::Active, QPalette::Dark},             // 16 button shadow
    {QPalette::Disabled, QPalette::Text},           // 17 grey text
    {QPalette::Active, QPalette::ButtonText},       // 18 button text
    {QPalette::Inactive, QPalette::WindowText},     // 19 inactive caption text
    {QPalette::Active, QPalette::Light},            // 20 button highlight
    {QPalette::Active, QPalette::Shadow},           // 21 3D dark shadow
    {QPalette::Active, QPalette::Midlight},         // 22 3D light
    {QPalette::Active, QPalette::ToolTipText},      // 23 info text
    {QPalette::Active, QPalette::ToolTipBase},      // 24 info background
    {QPalette::Active, QPalette::Button},           // 25 unused number
    {QPalette::Active, QPalette::Link},             // 26 hot-tracked item
    {QPalette::Active, QPalette::Highlight},        // 27 active caption gradient
    {QPalette::Inactive, QPalette::Highlight},      // 28 inactive caption gradient
    {QPalette::Active, QPalette::Highlight},        // 29 menu highlight
    {QPalette::Active, QPalette::Window},           // 30 menu bar
}};

quint32 ToBbggrr(const QColor& colour) {
  return static_cast<quint32>(colour.red()) | static_cast<quint32>(colour.green()) << 8 |
         static_cast<quint32>(colour.blue()) << 16;
}

}  // namespace

QColor DirectColour(quint32 bbggrr) {
  return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                static_cast<int>((bbggrr >> 16) & 0xFF));
}

std::optional<quint32> OleTranslateColor(Colour colour, const QPalette& palette) {
  const quint32 kind = colour.value >> 24;
  if (kind == 0x00) return colour.value;
  if (kind == 0x02) return colour.value & 0x00FFFFFFu;  // a palette-relative direct colour
  if (kind != 0x80) return std::nullopt;
  const quint32 number = colour.value & 0x00FFFFFFu;
  if (number >= kSystemColours.size()) return std::nullopt;
  const PaletteColour& source = kSystemColours[number];
  return ToBbggrr(palette.color(source.group, source.role));
}

qint32 UnRGB(qint32 ColorVal, qint32 Part) {
  QString digits = QString::number(static_cast<quint32>(ColorVal), 16).toUpper();
  if (digits.size() < 6) digits = digits.rightJustified(6, u'0');
  // Digits 1-2 are blue, 3-4 green, 5-6 red, counted from the left.
  qsizetype first = 0;
  switch (Part) {
    case 0:
      first = 4;
      break;
    case 1:
      first = 2;
      break;
    case 2:
      first = 0;
      break;
    default:
      return 0;
  }
  return digits.mid(first, 2).toInt(nullptr, 16);
}

QColor ShownColour(Colour colour, const QPalette& palette) {
  return DirectColour(OleTranslateColor(colour, palette).value_or(0xFFFFFFu));
}

}  // namespace lumabutton
