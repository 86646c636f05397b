// Pictures of the real window for the README and the help pages, taken from
// the X server the program runs on (scripts/screenshots.sh runs this under
// Xvfb): compact, the keyboard's focus on the Split button, a question box,
// split options, expanded, and a one-file split caught with its bar near half,
// in each language asked for.
//
// usage: window_screenshots OUTPUT_FOLDER LANGUAGE...

#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/form1.h"
#include "core/titles.h"
#include "frontend/qt/main_window.h"
#include "frontend/qt/window_host.h"
#include "platform/desktop/paths.h"
#include "startup/form_load.h"
#include "tests/support/files.h"
#include "tests/support/scripted_host.h"
#include "zipcomponent/zip_unzip.h"

namespace {

using vorpa::testing::TempFolder;

void Settle() {
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QTest::qWait(20);
  }
}

void Save(vorpa::MainWindow& window, const std::string& file) {
  Settle();
  const QPixmap shot = window.screen()->grabWindow(window.winId());
  if (!shot.save(QString::fromStdString(file))) {
    std::fprintf(stderr, "window_screenshots: cannot write %s\n", file.c_str());
    std::exit(1);
  }
  std::printf("%s\n", file.c_str());
}

void Click(vorpa::MainWindow& window, const char* name) {
  QWidget* control = window.findChild<QWidget*>(QString::fromLatin1(name));
  QTest::mouseClick(control, Qt::LeftButton);
  // The pointer leaves the button, so that no button shows its hover look.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(control, &leave);
  Settle();
}

// Drops a folder on the work list as a file manager does, and lets the
// gathering end.
void DropOnList(vorpa::MainWindow& window, const std::string& folder) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder))});
  QWidget* viewport = window.findChild<QListWidget*>(QStringLiteral("Lista1"))->viewport();
  const QPoint at = viewport->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  Settle();
}

// A holiday's files, sparse, so that the totals look like a real folder's.
std::string HolidayFolder(const std::string& scratch) {
  const std::string folder = scratch + "/holidays";
  std::filesystem::create_directories(folder + "/day 2");
  const std::pair<const char*, std::uintmax_t> files[] = {
      {"/beach.mkv", 734003200}, {"/notes.txt", 2048}, {"/day 2/harbour.mkv", 524288000}};
  for (const auto& [name, size] : files) {
    vorpa::testing::WriteText(folder + name, "");
    std::filesystem::resize_file(folder + name, size);
  }
  return folder;
}

// Answers the job's dialogs itself and takes the picture of the running job
// when its bar first passes 45 %.
class PictureHost : public vorpa::WindowHost {
 public:
  std::string file;
  std::string pictureOfRunningJob;
  // Set: the next message box is shown for real, pictured and left with Escape.
  std::string pictureOfBox;
  vorpa::MainWindow* window = nullptr;

 protected:
  std::optional<vorpa::BoxAnswer> ShowBox(const std::string& text, const vorpa::BoxStyle& style,
                                          const std::string& title) override {
    if (pictureOfBox.empty()) return style.defaultButton;
    QTimer::singleShot(200, [this] {
      QWidget* box = QApplication::activeModalWidget();
      Settle();
      const QPixmap shot = box->screen()->grabWindow(box->winId());
      if (!shot.save(QString::fromStdString(pictureOfBox))) std::exit(1);
      std::printf("%s\n", pictureOfBox.c_str());
      pictureOfBox.clear();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    return vorpa::WindowHost::ShowBox(text, style, title);
  }

 public:
  std::optional<std::string> OpenFileDialog(const std::string&, const std::string&) override {
    return file;
  }
  void ShowPercent(int16_t percent) override {
    vorpa::WindowHost::ShowPercent(percent);
    if (percent >= 45 && !pictureOfRunningJob.empty()) {
      Save(*window, pictureOfRunningJob);
      pictureOfRunningJob.clear();
    }
  }
};

void Pictures(const std::string& folder, const std::string& language) {
  const TempFolder scratch;
  PictureHost host;
  vorpa::testing::MemorySettings settings;
  settings.Set("pro", "idioma", language);
  vorpazip::ZipUnzip zip;
  vorpa::Form1 form(host, settings, zip, vorpa::SystemFolder());
  vorpa::Form_Load(form, {});
  vorpa::MainWindow window(form);
  host.window = &window;
  host.SetWindow(&window);
  host.SetForm(&form);
  window.Start();
  const std::string stem = folder + "/window-";
  Save(window, stem + "compact-" + language + ".png");
  // The keyboard's place: the mark on the Split button of the active window.
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) {
    std::fprintf(stderr, "window_screenshots: the window does not become active\n");
    std::exit(1);
  }
  window.findChild<QWidget*>(QStringLiteral("cortar"))->setFocus(Qt::TabFocusReason);
  Save(window, stem + "focus-" + language + ".png");
  // A question in the language, its buttons too: no folder chosen, cancel?
  host.pictureOfBox = stem + "question-" + language + ".png";
  host.MsgBox(form.LoadMessage(21) + "\r\n\r\n" + form.LoadMessage(3),
              vorpa::vbYesNoQuestionNoDefault, vorpa::kFixedTitle);
  Click(window, "cortar");
  Save(window, stem + "options-" + language + ".png");
  Click(window, "cortavarios");
  DropOnList(window, HolidayFolder(scratch.str()));
  Save(window, stem + "expanded-" + language + ".png");
  Click(window, "cancelar");

  host.file = scratch / "holidays.mkv";
  vorpa::testing::WriteBytes(host.file, vorpa::testing::Pattern(14 * 1048576));
  Click(window, "CheckDest");
  Click(window, "cortar");
  host.pictureOfRunningJob = stem + "running-" + language + ".png";
  Click(window, "Cortauno");
  host.SetWindow(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_screenshots OUTPUT_FOLDER LANGUAGE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) Pictures(argv[1], argv[i]);
  return 0;
}
