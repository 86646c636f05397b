#include "gradientbutton/lumb_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>

#include "gradientbutton/accessible_factory.h"
#include "gradientbutton/lumb.h"

namespace lumabutton {
namespace {

class LumbAccessible : public QAccessibleWidget {
 public:
  explicit LumbAccessible(lumb* button) : QAccessibleWidget(button, QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return QAccessibleWidget::text(t);
    const auto* button = static_cast<const lumb*>(widget());
    // A name the container gave wins: the label it shows under an icon-only button.
    if (!button->accessibleName().isEmpty()) return button->accessibleName();
    if (!button->Caption().isEmpty()) return button->Caption();
    return button->ToolTipText();
  }

  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }

  // As Space on the focused button: Click, once.
  void doAction(const QString& action) override {
    if (action != pressAction()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    if (auto* button = static_cast<lumb*>(widget()); button->isEnabled()) emit button->Click();
  }
};

}  // namespace

void InstallLumbAccessibility() {
  InstallAccessibleFactory<lumb, LumbAccessible>();
}

}  // namespace lumabutton
