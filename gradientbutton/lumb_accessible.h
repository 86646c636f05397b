#pragma once
// What a screen reader learns of a lumb: a push button named by its caption,
// or by its tooltip when it shows only an icon, with the widget's states
// (focused, unavailable) and a press action.

namespace lumabutton {

// Registers the button's accessible interface with Qt; once is enough, more
// calls change nothing.
void InstallLumbAccessibility();

}  // namespace lumabutton
