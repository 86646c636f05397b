#pragma once
// The saved settings of the main window's gradient buttons, built into the
// program: each button's property bag. Their places are the window's layout.

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

#include "gradientbutton/lumb.h"
#include "gradientbutton/property_bag.h"

namespace lumabutton {

struct SavedButton {
  QString name;
  PropertyBag properties;
};

// The buttons of a form-data text, in its order: a line "[name]" opens each
// button and the lines up to the next one are its property bag; lines starting
// with "#" are comments. Files written when they held the places too have
// "[name] left top width height": they read the same, the four numbers passed
// over. Nothing for a text that is not one, with the line and the reason in
// `error`.
std::optional<std::vector<SavedButton>> ParseFormButtons(QStringView text,
                                                         QString* error = nullptr);

// The main window's saved buttons.
std::vector<SavedButton> LoadFormButtons();

// Gives the named button of the main window its name and its saved
// properties. False when the main window has no button of that name (letter
// case counts).
bool ApplySavedProperties(lumb& button, const QString& name);

}  // namespace lumabutton
