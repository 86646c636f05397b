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

}  // namespace

int QtHost::MsgBox(const std::string& text, int style, const std::string& title) {
  QMessageBox box(owner_);
  box.setWindowTitle(Q(title));
  box.setText(Q(text).replace("\r\n", "\n"));
  switch (style & 0xF0) {
    case vbCritical:
      box.setIcon(QMessageBox::Critical);
      break;
    case 32:
      box.setIcon(QMessageBox::Question);
      break;
    case vbExclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case vbInformation:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      box.setIcon(QMessageBox::NoIcon);
  }
  if ((style & 7) == 4) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton((style & 256) ? QMessageBox::No : QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? vbYes : vbNo;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return vbOK;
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

std::string QtHost::OpenFileDialog(const std::string& filter, const std::string& title) {
  return S(QFileDialog::getOpenFileName(owner_, Q(title), QString(), ConvertFilter(filter)));
}

std::string QtHost::BrowseForFolder(const std::string& title) {
  return S(QFileDialog::getExistingDirectory(owner_, Q(title)));
}

void QtHost::ShowPercent(int16_t) {
  DoEvents();
}

void QtHost::DoEvents() {
  QCoreApplication::processEvents();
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
