#pragma once
// What a screen reader learns of the progress bar: a progress bar whose value
// is the percentage, 0 to 100, told again whenever it changes.

namespace vorpa {

class ProgressBar;

// Registers the bar's accessible interface with Qt; once is enough.
void InstallProgressBarAccessibility();
// Tells a listening screen reader the bar's new value.
void AnnouncePercent(ProgressBar* bar);

}  // namespace vorpa
