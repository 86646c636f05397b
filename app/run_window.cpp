#include "app/run_window.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/session.h"
#include "frontend/qt/main_window.h"
#include "frontend/qt/window_host.h"
#include "platform/desktop/shortcuts.h"
#include "platform/files/blocking_call.h"
#include "startup/form_load.h"
#include "zipcomponent/about/frmabout.h"

namespace vorpa {
namespace {

// Qt aborts when no platform plugin starts (no display, a display that does
// not answer); while the application is made, its messages are held back so
// that such a start ends with one line and status 2 instead.
QtMessageHandler previousHandler = nullptr;
QList<std::pair<QtMsgType, QString>> heldMessages;

void HoldStartMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    heldMessages.append({type, message});
    return;
  }
  const QString reason = heldMessages.isEmpty() ? message : heldMessages.front().second;
  std::fprintf(stderr,
               "vorpapro: the window cannot be opened (%s); VORPA_UI=console runs without one\n",
               reason.trimmed().toLocal8Bit().constData());
  std::_Exit(2);
}

// A start that worked shows what was held back, as Qt would have.
void ReleaseStartMessages() {
  qInstallMessageHandler(previousHandler);
  for (const auto& [type, message] : heldMessages) {
    previousHandler(type, QMessageLogContext(), message);
  }
  heldMessages.clear();
}

}  // namespace

int RunWindow(int argc, char** argv, const std::vector<std::string>& paths) {
  previousHandler = qInstallMessageHandler(HoldStartMessages);
  QApplication app(argc, argv);
  ReleaseStartMessages();
  QApplication::setApplicationName(QStringLiteral("vorpapro"));
  WindowHost host;
  Session session(host);
  host.SetForm(&session.form);
  session.vbZip.SetAboutHook([] { vorpazip::ShowAboutBox(); });
  // The zip component and its engine have their own copies of the file
  // layer: their waits for the disk come to ours, where a window job's
  // waiter takes them and anything else runs them where they are made.
  vorpazip::SetBlockingWaiter(&vorpa::BlockingCallHere, nullptr);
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
