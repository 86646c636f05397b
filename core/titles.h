#pragma once
// Box titles that are the same in every language, so not in the catalogue.

namespace vorpa {

inline constexpr const char* kFixedTitle = " Vorpa Pro 3";
// The size prompt and the "can't find that file" box carry it without the space.
inline constexpr const char* kPlainTitle = "Vorpa Pro 3";
inline constexpr const char* kWindowTitle = "   Vorpa Pro - Norvane";

}  // namespace vorpa
