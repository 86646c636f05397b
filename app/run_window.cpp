#include "app/run_window.h"

#include <QApplication>

#include "app/session.h"
#include "frontend/qt/main_window.h"
#include "frontend/qt/window_host.h"
#include "startup/form_load.h"
#include "zipcomponent/about/frmabout.h"

namespace vorpa {

int RunWindow(int argc, char** argv, const std::vector<std::string>& paths) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vorpapro"));
  WindowHost host;
  Session session(host);
  session.vbZip.SetAboutHook([] { vorpazip::ShowAboutBox(); });
  const StartOutcome outcome = Form_Load(session.form, paths);
  if (!outcome.interactive) {
    // The normal quit after a job shows the zip component's about box;
    // ending at once does not.
    if (!outcome.endedAtOnce) session.form.salir();
    return outcome.status;
  }
  MainWindow window(session.form);
  host.SetWindow(&window);
  window.Start();
  const int status = QApplication::exec();
  host.SetWindow(nullptr);
  return status;
}

}  // namespace vorpa
