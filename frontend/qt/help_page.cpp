#include "frontend/qt/help_page.h"

#include <QDesktopServices>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "platform/desktop/paths.h"
#include "platform/files/file_queries.h"
#include "platform/files/path_names.h"
#include "platform/files/posix_file.h"
#include "platform/files/whole_file.h"

namespace vorpa {
namespace {

constexpr const char* kPageName = "vorpapro.htm";

QByteArray ReadResource(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The system's program folders belong to the package manager (and to the
// administrator): a page left there by a run as root would outlive the
// package's removal.
bool InSystemFolders(std::string folder) {
  if (folder.back() != '/') folder += '/';
  for (const char* system : {"/usr/", "/bin/", "/sbin/", "/opt/"}) {
    if (folder.rfind(system, 0) == 0) return true;
  }
  return false;
}

}  // namespace

QByteArray HelpPage(const std::string& languageCode) {
  QString page = QString::fromUtf8(ReadResource(
      QStringLiteral(":/help/vorpapro_%1.htm").arg(QString::fromStdString(languageCode))));
  // The page travels as one file: its style sheet and its pictures go inside it.
  page.replace(QStringLiteral("<link rel=\"stylesheet\" href=\"help.css\">"),
               QStringLiteral("<style>\n") +
                   QString::fromUtf8(ReadResource(QStringLiteral(":/help/help.css"))) +
                   QStringLiteral("</style>"));
  static const QRegularExpression picture(QStringLiteral("src=\"(screenshots/[^\"]+\\.png)\""));
  QString result;
  qsizetype from = 0;
  for (auto it = picture.globalMatch(page); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QByteArray png = ReadResource(QStringLiteral(":/help/") + match.captured(1));
    result += page.mid(from, match.capturedStart() - from);
    result += QStringLiteral("src=\"data:image/png;base64,") + QString::fromLatin1(png.toBase64()) +
              QLatin1Char('"');
    from = match.capturedEnd();
  }
  result += page.mid(from);
  return result.toUtf8();
}

std::string HelpPageFolder(const std::string& programPath) {
  const std::string folder = FolderOf(programPath);
  if (!folder.empty() && !InSystemFolders(folder) && IsWritableFolder(folder)) return folder;
  return JoinPath(CacheFolder(), "vorpa");
}

void OpenHelpPage(Form1& form) {
  const std::string folder = HelpPageFolder(form.ProgramPath);
  const std::string path = JoinPath(folder, kPageName);
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const QByteArray page = HelpPage(form.LanguageCode);
  if (const int error =
          WriteWholeFile(path, std::string_view(page.constData(), size_t(page.size())));
      error != 0) {
    form.host.ReportSystemError(path, SystemErrorText(error));
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace vorpa
