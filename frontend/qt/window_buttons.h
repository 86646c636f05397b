#pragma once
// The main window's command buttons, made in one place so that their kind can
// change without touching the layout.

#include <QString>
#include <functional>

class QWidget;

namespace vorpa {

// A button named name (its saved look comes with it) on parent; onClick runs
// on every click.
QWidget* CreateFormButton(QWidget* parent, const QString& name, std::function<void()> onClick);

}  // namespace vorpa
