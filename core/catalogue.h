#pragma once
// The message catalogue: every text the program shows, in four languages,
// addressed by language base (100 Spanish, 200 Portuguese, 300 English, 400
// Galician) + message number.

#include <string>

namespace vorpa {

// The text with this identifier; empty text for an unknown identifier.
const std::string& CatalogueText(int id);

struct Language {
  const char* code;          // "esp", "por", "ing", "gal"
  int base;                  // 100, 200, 300, 400
  const char* listName;      // the selector's list entry
  const char* startupShown;  // what the selector shows after start-up
};

// The four languages in selector order.
const Language (&Languages())[4];
// The language for a stored code; Spanish for anything unknown.
const Language& LanguageForCode(const std::string& code);

}  // namespace vorpa
