#include "frontend/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include "core/catalogue.h"

namespace vorpa {

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations() {
  if (installed_) QCoreApplication::removeTranslator(installed_.get());
}

void QtTranslations::Use(const std::string& code) {
  if (code == code_) return;
  code_ = code;
  if (installed_) {
    QCoreApplication::removeTranslator(installed_.get());
    installed_.reset();
  }
  // qtbase_pt_BR, else qtbase_pt: the file of the language itself, never a
  // neighbour's (Spanish for Galician would put a third language on screen).
  const QLocale locale(QString::fromLatin1(LanguageForCode(code).locale));
  auto translator = std::make_unique<QTranslator>();
  if (translator->load(QStringLiteral("qtbase_") + locale.name(),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator.get())) {
    installed_ = std::move(translator);
  }
}

}  // namespace vorpa
