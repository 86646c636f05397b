// Gathering a tree of 10,000 files into the work list by a drop, against the
// least a program could do for the same list: `find TREE -type f` and a plain
// QListWidget filled with its output. Both run in every iteration, so the
// ratio compares them under the same load. The drop side also reports the
// longest time the window went without a paint of the list.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "bench/paint_gaps.h"
#include "core/work_list.h"
#include "frontend/qt/main_window.h"
#include "frontend/qt/window_host.h"
#include "platform/desktop/settings_store.h"
#include "split/split_jobs.h"
#include "zipcomponent/zip_unzip.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

fs::path WorkFolder() {
  const char* base = std::getenv("VORPA_BENCH_DIR");
  return fs::path(base ? base : "/tmp") / "vorpa-gather-bench";
}

// 100 folders of 100 small files each, made once and kept for later runs.
std::string Tree() {
  const fs::path tree = WorkFolder() / "tree";
  const fs::path last = tree / std::to_string(kFolders - 1) / std::to_string(kFilesPerFolder - 1);
  if (!fs::exists(last)) {
    for (int folder = 0; folder < kFolders; ++folder) {
      const fs::path path = tree / std::to_string(folder);
      fs::create_directories(path);
      for (int file = 0; file < kFilesPerFolder; ++file) {
        std::ofstream(path / std::to_string(file)) << file;
      }
    }
  }
  return tree.string();
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

double OneMinuteLoad() {
  return std::stod(LoadAverage());
}

// The program's window with its work list shown, as a file manager drops on it.
class Window {
 public:
  Window()
      : settings_((WorkFolder() / "vorpa.conf").string()),
        form_(host_, settings_, zip_, std::string()),
        window_(form_) {
    host_.SetWindow(&window_);
    window_.Start();
    vorpa::cortavarios_Click(form_);
    list_ = window_.findChild<QListWidget*>(QStringLiteral("Lista1"));
  }
  ~Window() { host_.SetWindow(nullptr); }
  QListWidget* List() { return list_; }

  void Clear() {
    form_.Lista1.clear();
    vorpa::RefreshTotals(form_);
    window_.Mirror();
    QApplication::processEvents();
  }
  // Returns once the gathering has ended and the list is painted.
  void Drop(const std::string& folder) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder))});
    QWidget* viewport = list_->viewport();
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QApplication::processEvents();
    QApplication::processEvents();
  }
  size_t Listed() const { return form_.Lista1.size(); }

 private:
  vorpa::WindowHost host_;
  vorpa::IniSettingsStore settings_;
  vorpazip::ZipUnzip zip_;
  vorpa::Form1 form_;
  vorpa::MainWindow window_;
  QListWidget* list_ = nullptr;
};

// find's paths in a list of the same size as the program's.
void FindAndFill(const std::string& tree, QListWidget& list) {
  QProcess find;
  find.start(QStringLiteral("find"),
             {QString::fromStdString(tree), QStringLiteral("-type"), QStringLiteral("f")});
  find.waitForFinished(-1);
  QStringList paths = QString::fromLocal8Bit(find.readAllStandardOutput()).split('\n');
  paths.removeAll(QString());
  list.addItems(paths);
  QApplication::processEvents();
}

// Clearing a long list leaves work for a few turns of the event loop: done
// before the next measure starts.
void Settle() {
  for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
}

double Milliseconds(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void BM_GatherByDrop(benchmark::State& state) {
  const std::string tree = Tree();
  Window window;
  QListWidget plain;
  plain.setGeometry(window.List()->geometry());
  plain.show();
  PaintGaps gaps(window.List()->viewport());
  double ratioSum = 0;
  double longestGap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    window.Clear();
    plain.clear();
    Settle();
    state.ResumeTiming();
    gaps.Start();
    const double drop = Milliseconds([&] { window.Drop(tree); });
    const double gap = static_cast<double>(gaps.Longest());
    const double reference = Milliseconds([&] { FindAndFill(tree, plain); });
    if (window.Listed() != size_t{kFolders} * kFilesPerFolder ||
        plain.count() != kFolders * kFilesPerFolder) {
      state.SkipWithError("the lists are not complete");
      break;
    }
    state.SetIterationTime(drop / 1000);
    ratioSum += drop / reference;
    longestGap = std::max(longestGap, gap);
  }
  state.counters["ratio"] = benchmark::Counter(ratioSum, benchmark::Counter::kAvgIterations);
  state.counters["longest_gap_ms"] = longestGap;
  state.counters["load_1min_after"] = OneMinuteLoad();
}

}  // namespace

BENCHMARK(BM_GatherByDrop)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  // A virtual screen unless a display is asked for.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::AddCustomContext("load_average_before", LoadAverage());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
