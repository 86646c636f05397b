#include "frontend/qt/qt_host.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace vorpa {
namespace {

QString Q(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
std::string S(const QString& text) {
  return text.toUtf8().toStdString();
}
// The file dialogs answer an empty path when cancelled.
std::optional<std::string> Chosen(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  return S(path);
}

}  // namespace

std::optional<BoxAnswer> QtHost::ShowBox(const std::string& text, const BoxStyle& style,
                                         const std::string& title) {
  QMessageBox box(owner_);
  box.setWindowTitle(Q(title));
  box.setText(Q(text).replace("\r\n", "\n"));
  switch (style.icon) {
    case BoxIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case BoxIcon::Critical:
      box.setIcon(QMessageBox::Critical);
      break;
    case BoxIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case BoxIcon::Exclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case BoxIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
  }
  switch (style.buttons) {
    case BoxButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      box.exec();
      return BoxAnswer::Ok;
    case BoxButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(style.defaultButton == BoxAnswer::No ? QMessageBox::No
                                                                : QMessageBox::Yes);
      // Escape and the close button answer No, the box's escape button.
      return box.exec() == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
  }
  return std::nullopt;
}

std::optional<std::string> QtHost::InputBox(const std::string& prompt, const std::string& title,
                                            const std::string& defaultText) {
  bool ok = false;
  const QString answer =
      QInputDialog::getText(owner_, Q(title), Q(prompt), QLineEdit::Normal, Q(defaultText), &ok);
  if (!ok) return std::nullopt;
  return S(answer);
}

QString QtHost::ConvertFilter(const std::string& filter) {
  const QStringList parts = Q(filter).split('|');
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = QString(parts[i + 1]).replace(';', ' ');
    entries << (parts[i] == parts[i + 1] ? patterns : parts[i] + " (" + patterns + ")");
  }
  return entries.join(";;");
}

std::optional<std::string> QtHost::OpenFileDialog(const std::string& filter,
                                                  const std::string& title) {
  return Chosen(QFileDialog::getOpenFileName(owner_, Q(title), QString(), ConvertFilter(filter)));
}

std::optional<std::string> QtHost::BrowseForFolder(const std::string& title) {
  return Chosen(QFileDialog::getExistingDirectory(owner_, Q(title)));
}

void QtHost::ShowPercent(int16_t percent) {
  KeepAnswering(percent != lastPercent_);
  lastPercent_ = percent;
}

void QtHost::KeepAnswering(bool changed) {
  // Well under the tenth of a second after which a window feels stuck, with
  // room for the step of work between two reports.
  constexpr qint64 kLongestWaitMs = 20;
  if (changed || !sinceEvents_.isValid() || sinceEvents_.elapsed() >= kLongestWaitMs) DoEvents();
}

void QtHost::DoEvents() {
  QCoreApplication::processEvents();
  sinceEvents_.start();
}

void QtHost::SetBusy(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void QtHost::ReportSystemError(const std::string& file, const std::string& reason) {
  QMessageBox::critical(owner_, QStringLiteral("vorpapro"), Q(file + ":\n" + reason));
}

}  // namespace vorpa
