#pragma once
// The saved settings of the main window's gradient buttons, built into the
// program: each button's place in its frame and its property bag.

#include <QRect>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

#include "gradientbutton/lumb.h"
#include "gradientbutton/property_bag.h"

namespace lumabutton {

struct SavedButton {
  QString name;
  QRect placeTwips;  // left, top, width, height within its frame
  PropertyBag properties;
};

// The buttons of a form-data text, in its order: a line "[name] left top width
// height" opens each button and the lines up to the next one are its property
// bag; lines starting with "#" are comments. Nothing for a text that is not
// one, with the line and the reason in `error`.
std::optional<std::vector<SavedButton>> ParseFormButtons(QStringView text,
                                                         QString* error = nullptr);

// The main window's saved buttons.
std::vector<SavedButton> LoadFormButtons();

// Gives the named button of the main window its saved place (in pixels, within
// its parent), its name and its saved properties. False when the main window
// has no button of that name (letter case counts).
bool ApplySavedProperties(lumb& button, const QString& name);

// A rectangle in twips as pixels, each value rounded.
QRect TwipsToPixels(const QRect& twips);

}  // namespace lumabutton
