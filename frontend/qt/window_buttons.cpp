/*
 * Builds a command button as a lumb with its saved look found by name, and forwards its Click
 * signal to onClick for as long as the button lives.
 */
#include "frontend/qt/window_buttons.h"

#include "gradientbutton/form_buttons.h"
#include "gradientbutton/lumb.h"

namespace vorpa {

QWidget* CreateFormButton(QWidget* parent, const QString& name, std::function<void()> onClick) {
  auto* button = new lumabutton::lumb(parent);
  lumabutton::ApplySavedProperties(*button, name);
  QObject::connect(button, &lumabutton::lumb::Click, button,
                   [onClick = std::move(onClick)] { onClick(); });
  return button;
}

}  // namespace vorpa
