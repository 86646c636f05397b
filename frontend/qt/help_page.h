#pragma once
// The F1 help page: the user guide in the current language, with the window's
// pictures inside it, written as vorpapro.htm and opened in the desktop's
// browser.

#include <QByteArray>
#include <string>

#include "core/form1.h"

namespace vorpa {

// The complete page of a language ("esp", "por", "ing", "gal").
QByteArray HelpPage(const std::string& languageCode);

// The program's folder when it can be written and is none of the system's
// (/usr, /bin, /sbin, /opt), else $XDG_CACHE_HOME/vorpa/.
std::string HelpPageFolder(const std::string& programPath);

// Writes the page of form's language and opens it; a page that cannot be
// written is reported with the system's reason, and nothing is opened.
void OpenHelpPage(Form1& form);

}  // namespace vorpa
