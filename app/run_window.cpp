#include "app/run_window.h"

#include <QApplication>
#include <QMessageBox>

#include "app/session.h"
#include "frontend/qt/qt_host.h"
#include "startup/form_load.h"
#include "zipcomponent/about/frmabout.h"

namespace vorpa {

int RunWindow(int argc, char** argv, const std::vector<std::string>& paths) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vorpapro"));
  QtHost host;
  Session session(host);
  session.vbZip.SetAboutHook([] { vorpazip::ShowAboutBox(); });
  const StartOutcome outcome = Form_Load(session.form, paths);
  if (!outcome.interactive) {
    // The normal quit after a job shows the zip component's about box;
    // ending at once does not.
    if (!outcome.endedAtOnce) session.vbZip.About();
    return outcome.status;
  }
  // The main window is still to come: until then the program tells how to
  // hand it a file, which is what the file manager and "Send To" do.
  QMessageBox::information(nullptr, QString::fromUtf8("   Vorpa Pro - Norvane"),
                           QStringLiteral("Open a file, a first piece (.000, .0) or an archive "
                                          "with Vorpa Pro, or pass it on the command line:\n\n"
                                          "vorpapro PATH..."));
  return 0;
}

}  // namespace vorpa
