#include "frontend/qt/run_window.h"

#include <QApplication>
#include <QMessageBox>

#include "frontend/qt/qt_host.h"
#include "shell/main_window.h"
#include "shell/session.h"

namespace vorpa {

int RunWindow(int argc, char** argv, const std::vector<std::string>& paths) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vorpapro"));
  QtHost host;
  Session session(host);
  const StartOutcome outcome = Form_Load(session.form, paths);
  if (!outcome.interactive) return outcome.status;
  // The main window is still to come: until then the program tells how to
  // hand it a file, which is what the file manager and "Send To" do.
  QMessageBox::information(nullptr, QString::fromUtf8("   Vorpa Pro - Norvane"),
                           QStringLiteral("Open a file, a first piece (.000, .0) or an archive "
                                          "with Vorpa Pro, or pass it on the command line:\n\n"
                                          "vorpapro PATH..."));
  return 0;
}

}  // namespace vorpa
