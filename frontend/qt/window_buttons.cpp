#include "frontend/qt/window_buttons.h"

#include <QPushButton>
#include <QStyle>

namespace vorpa {

QWidget* CreateFormButton(QWidget* parent, const QString& name, std::function<void()> onClick) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setFocusPolicy(Qt::TabFocus);
  QObject::connect(button, &QPushButton::clicked, button,
                   [onClick = std::move(onClick)] { onClick(); });
  return button;
}

}  // namespace vorpa
