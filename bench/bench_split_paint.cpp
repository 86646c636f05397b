// The window during a long split: a 3 GiB sparse file cut into 2000 MB pieces
// by the real window on a real X server (Xvfb), while the desktop asks it to
// repaint every 10 ms, as an expose or a compositor would; then the join of
// those pieces (the check of every piece, then the copy); then the extraction
// of a zip of one stored member of 1.5 GiB, with and without the engine's
// waits handed to the window; then the pack-and-cut of 512 MiB that do not
// shrink (a film), stored and copied into its pieces. Prints the longest time the window went
// without a paint during each, how many places of the bar it painted, and the peak resident memory.
//   xvfb-run -a BUILD/bench/bench_split_paint [WORK_DIR]

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bench/paint_gaps.h"
#include "core/zip_progress.h"
#include "frontend/qt/answering_waits.h"
#include "frontend/qt/main_window.h"
#include "frontend/qt/window_host.h"
#include "join/pro_joiner.h"
#include "join/zip_joiner.h"
#include "platform/desktop/settings_store.h"
#include "platform/files/blocking_call.h"
#include "split/packing.h"
#include "split/split_files.h"
#include "zipcomponent/zip_unzip.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kSourceBytes = int64_t{3} << 30;
constexpr int32_t kPieceBytes = 2000 * 1048576;
constexpr int64_t kMemberBytes = int64_t{3} << 29;  // 1.5 GiB
constexpr int64_t kFilmBytes = int64_t{1} << 29;    // 512 MiB
constexpr int32_t kFilmPieceBytes = 100 * 1048576;

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// How long the calling thread has waited for a processor while it could run,
// in ms: the part of the gaps that the machine's load made.
long long WaitedForProcessorMs() {
  std::ifstream in("/proc/thread-self/schedstat");
  long long ran = 0, waited = 0;
  in >> ran >> waited;
  return waited / 1000000;
}

// Where each gap over the goal ended: the bar's percentage then; and the
// places of the bar painted, which tell whether it moved within a large item.
class LongGaps : public QObject {
 public:
  explicit LongGaps(vorpa::MainWindow* window) : window_(*window) {
    window->installEventFilter(this);
    Start();
  }
  void Start() {
    seen.clear();
    places.clear();
    since_.start();
  }
  std::string seen;
  std::set<int16_t> places;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    places.insert(window_.BarPercent());
    const qint64 gap = since_.restart();
    if (gap > 100) {
      // Appended piece by piece: a chain of temporaries draws a false alarm
      // from some optimisers.
      seen.append(" ").append(std::to_string(gap)).append(" ms at ");
      seen.append(std::to_string(window_.BarPercent())).append(" %;");
    }
    return false;
  }

 private:
  const vorpa::MainWindow& window_;
  QElapsedTimer since_;
};

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "bench_split_paint: needs an X server; run it under xvfb-run -a\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication app(argc, argv);
  const fs::path work = fs::path(argc > 1 ? argv[1] : "/tmp/vorpa-paint-bench");
  fs::remove_all(work);
  fs::create_directories(work / "out");
  const std::string source = (work / "big.img").string();
  std::ofstream(source).close();
  fs::resize_file(source, static_cast<uintmax_t>(kSourceBytes));

  vorpa::WindowHost host;
  vorpa::IniSettingsStore settings((work / "vorpa.conf").string());
  vorpazip::ZipUnzip zip;
  vorpa::Form1 form(host, settings, zip, std::string());
  // As the program's session installs them.
  vorpa::ZipProgressHandlers zipHandlers(host);
  zip.SetEvents(&zipHandlers);
  vorpa::MainWindow window(form);
  host.SetWindow(&window);
  window.Start();
  for (int turn = 0; turn < 20; ++turn) QApplication::processEvents();

  QTimer expose;
  QObject::connect(&expose, &QTimer::timeout, &window, [&window] { window.update(); });
  expose.start(10);
  PaintGaps gaps(&window);
  std::printf("load average before: %s\n", LoadAverage().c_str());
  // The same window with no job, for as long, tells what the machine's load
  // alone costs.
  gaps.Start();
  QElapsedTimer idle;
  idle.start();
  while (idle.elapsed() < 3000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  std::printf("longest gap between two paints without a job: %lld ms\n",
              static_cast<long long>(gaps.Longest()));
  LongGaps longGaps(&window);
  // The box that tells a job's end is answered as soon as it shows.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  answer.start(50);
  const auto runJob = [&](const char* name, const std::function<bool()>& job) {
    longGaps.Start();
    const long long waited = WaitedForProcessorMs();
    QElapsedTimer elapsed;
    elapsed.start();
    gaps.Start();
    bool done = false;
    {
      // As the window's buttons run their jobs.
      const vorpa::AnsweringWaits answering;
      done = job();
    }
    const qint64 longest = gaps.Longest();
    std::printf("%s %s in %lld ms\n", name, done ? "done" : "FAILED",
                static_cast<long long>(elapsed.elapsed()));
    std::printf("longest gap between two paints: %lld ms (goal <= 100 ms)\n",
                static_cast<long long>(longest));
    std::printf("gaps over 100 ms:%s\n", longGaps.seen.empty() ? " none" : longGaps.seen.c_str());
    std::printf("places of the bar painted: %zu\n", longGaps.places.size());
    std::printf("the window's thread waited %lld ms for a processor\n",
                WaitedForProcessorMs() - waited);
    return done;
  };

  const fs::path joined = work / "out" / "big.img";
  bool ok = runJob("split", [&] {
    return vorpa::SplitFiles(form.Jobs(), source, kPieceBytes, (work / "out").string(), false);
  });
  // The pieces joined back beside them.
  ok =
      ok && runJob("join", [&] {
        return vorpa::PegarVorpaPro(form.Jobs(), {(work / "out" / "big.img.000").string(), true}) &&
               fs::file_size(joined) == static_cast<uintmax_t>(kSourceBytes);
      });

  // A zip of one large stored member, extracted beside it by the zip
  // component's engine: first with the engine's waits for the disk left on
  // the window's thread, then handed to the window's waiter as the program
  // does.
  fs::remove_all(work / "out");
  fs::create_directories(work / "zip");
  const fs::path member = work / "zip" / "member.img";
  std::ofstream(member).close();
  fs::resize_file(member, static_cast<uintmax_t>(kMemberBytes));
  const std::string pack =
      "cd '" + (work / "zip").string() + "' && zip -q -0 member.zip member.img";
  ok = ok && std::system(pack.c_str()) == 0;
  const auto extract = [&] {
    return vorpa::PegarZip(form.Jobs(), {(work / "zip" / "member.zip").string(), true}).whole &&
           fs::file_size(member) == static_cast<uintmax_t>(kMemberBytes);
  };
  // Outside the job: the removal of a large file is a long wait of its own.
  fs::remove(member);
  ok = ok && runJob("zip extraction, the engine's waits on the window's thread", extract);
  fs::remove(member);
  vorpazip::SetBlockingWaiter(&vorpa::BlockingCallHere, nullptr);
  ok = ok && runJob("zip extraction, the engine's waits handed to the window's waiter", extract);

  // A file that does not shrink is stored in a moment and copied while the
  // archive is written into its pieces: the bar moves with its bytes then.
  fs::remove_all(work / "zip");
  fs::create_directories(work / "cut");
  const fs::path film = work / "film.bin";
  {
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::ofstream out(film, std::ios::binary);
    std::vector<char> block(1 << 20);
    for (int64_t written = 0; written < kFilmBytes; written += static_cast<int64_t>(block.size())) {
      random.read(block.data(), static_cast<std::streamsize>(block.size()));
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  ok = ok && runJob("pack-and-cut of a file that does not shrink", [&] {
         vorpa::Packing packing;
         return vorpa::PackAndCut(form.Jobs(), {film.string()}, kFilmPieceBytes,
                                  (work / "cut" / "film.bin_kel").string(), (work / "cut").string(),
                                  packing, true) &&
                fs::exists(work / "cut" / "film.bin_kel.005");
       });
  vorpazip::SetBlockingWaiter(nullptr, nullptr);
  expose.stop();
  host.SetWindow(nullptr);

  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident: %ld KiB\n", usage.ru_maxrss);
  std::printf("load average after: %s\n", LoadAverage().c_str());
  fs::remove_all(work);
  return ok ? 0 : 1;
}
