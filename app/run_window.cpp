#include "app/run_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/session.h"
#include "frontend/qt/qt_host.h"
#include "platform/desktop/shortcuts.h"
#include "startup/form_load.h"
#include "zipcomponent/about/frmabout.h"

namespace vorpa {

int RunWindow(int argc, char** argv, const std::vector<std::string>& paths) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vorpapro"));
  QtHost host;
  Session session(host);
  session.vbZip.SetAboutHook([] { vorpazip::ShowAboutBox(); });
  // The shortcut timer ticks from the start, also while a command-line job
  // yields to the event loop.
  session.form.PlacesOnDesktop = true;
  int ShortcutStep = 0;
  QTimer reg_time;
  QObject::connect(&reg_time, &QTimer::timeout, [&] {
    if (!reg_time_Timer(ShortcutStep, session.form.ProgramPath)) reg_time.stop();
  });
  reg_time.start(1000);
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
