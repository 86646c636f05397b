#pragma once
// Qt's own texts (the standard buttons, the file and folder choosers, the
// edit menus) in the program's language, where the system has Qt's
// translations for it; English, or a language the system lacks, leaves them
// as Qt has them.

#include <QTranslator>
#include <memory>
#include <string>

namespace vorpa {

class QtTranslations {
 public:
  QtTranslations();
  ~QtTranslations();
  QtTranslations(const QtTranslations&) = delete;
  QtTranslations& operator=(const QtTranslations&) = delete;

  // code: "esp", "por", "ing" or "gal". The open windows take the change at
  // once; the same code again changes nothing.
  void Use(const std::string& code);

 private:
  std::string code_;
  std::unique_ptr<QTranslator> installed_;
};

}  // namespace vorpa
