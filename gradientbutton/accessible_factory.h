#pragma once
// Registers, once per widget class, the accessible interface Qt builds for
// that class's widgets when a screen reader asks for them.

#include <QAccessible>
#include <QObject>
#include <QString>

namespace lumabutton {

// Interface: a QAccessibleInterface made from a Widget*.
template <class Widget, class Interface>
void InstallAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(
        [](const QString& className, QObject* object) -> QAccessibleInterface* {
          if (className != QLatin1String(Widget::staticMetaObject.className())) return nullptr;
          auto* widget = qobject_cast<Widget*>(object);
          return widget ? new Interface(widget) : nullptr;
        });
    return true;
  }();
  (void)installed;
}

}  // namespace lumabutton
