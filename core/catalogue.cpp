#include "core/catalogue.h"

#include <cstddef>
#include <map>
#include <sstream>

extern const unsigned char kCatalogueTsv[];
extern const std::size_t kCatalogueTsvSize;

namespace vorpa {
namespace {

// Rows of "n<TAB>esp<TAB>por<TAB>ing<TAB>gal" after one header line; cells
// keep their leading and trailing spaces. Rows from 1000 on are the window's
// own texts.
std::map<int, std::string> ParseCatalogue() {
  std::map<int, std::string> texts;
  std::istringstream in(
      std::string(reinterpret_cast<const char*>(kCatalogueTsv), kCatalogueTsvSize));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string cell;
    std::getline(row, cell, '\t');
    const int n = std::stoi(cell);
    for (int base = 100; base <= 400 && std::getline(row, cell, '\t'); base += 100) {
      texts[n < kWindowTextRows ? base + n : WindowTextId(base, n - kWindowTextRows)] = cell;
    }
  }
  return texts;
}

constexpr Language kLanguages[4] = {
    {"esp", 100, "Castellano", "Castellano", "es"},
    {"por", 200, "Portugues", "Portuguese", "pt_BR"},
    {"ing", 300, "English", "English", "en"},
    {"gal", 400, "Galego", "Galego", "gl"},
};

}  // namespace

const std::string& CatalogueText(int id) {
  static const std::map<int, std::string> texts = ParseCatalogue();
  static const std::string none;
  const auto it = texts.find(id);
  return it == texts.end() ? none : it->second;
}

const Language (&Languages())[4] {
  return kLanguages;
}

const Language& LanguageForCode(const std::string& code) {
  for (const Language& language : kLanguages) {
    if (code == language.code) return language;
  }
  return kLanguages[0];
}

}  // namespace vorpa
