#pragma once
// Text helpers shared by the whole program: trimming, case, replacing, and the
// size and count texts of the window. None of them throws.

#include <cstdint>
#include <string>

#include "platform/text/trim.h"

namespace vorpa {

std::string TrimAtNull(const std::string& text);
std::string ToLower(std::string text);

// Three significant digits and a unit: "512 bytes", "0.98 KB", "1.00 MB".
std::string SizeText(int64_t bytes);
std::string ShortNumberText(double value);
// "1,234 " — groups of three with "," and one trailing space; "0 " for text
// that is not a number.
std::string ThousandsText(const std::string& value);
std::string ThousandsText(int64_t value);
std::string ReplaceAll(std::string text, const std::string& search, const std::string& replacement);

// Decimal digits with at most one decimal point, spaces around them: no sign,
// no exponent, no hexadecimal, no "inf".
bool IsNumeric(const std::string& text);
// A whole-number answer: a numeric text, decimals rounded half to even. false
// when the text is not numeric.
bool ParseNumberAnswer(const std::string& text, double& value);

}  // namespace vorpa
