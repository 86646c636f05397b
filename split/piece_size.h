#pragma once
// The size frame of the main window: the fixed 100 MB option, the custom size
// in MB, and the Split button that turns the choice into PieceSize and shows
// the split options.

#include <cstdint>
#include <string>

#include "core/form1.h"

namespace vorpa {

inline constexpr int32_t kFixedPieceSize = 104857600;  // 100 MB
inline constexpr int32_t kSmallestPieceSize = 360000;
// What a custom size falls back to: the text "1.38" with 1,426,063 bytes.
inline constexpr const char* kFallbackSizeText = "1.38";
inline constexpr int32_t kFallbackPieceSize = 1426063;

void op138_Click(Form1& form);
// Enables the custom-size box; the window gives it the focus.
void op999_Click(Form1& form);
// The custom-size box takes digits and one decimal point: any other typed
// character comes back as key code 0; backspace (8) always passes.
void Txt999_KeyPress(const Form1& form, int16_t& KeyAscii);
// What is kept of text inserted into the custom-size box (pasted or dropped):
// its digits, and its first point while the box has none.
std::string FilterSizeText(const std::string& boxText, const std::string& inserted);
// The Split button.
void cortar_Click(Form1& form);

}  // namespace vorpa
