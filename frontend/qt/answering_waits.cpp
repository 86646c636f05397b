#include "frontend/qt/answering_waits.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/files/blocking_call.h"

namespace vorpa {
namespace {

// Runs one call at a time for the window's thread.
class Worker {
 public:
  explicit Worker(QAbstractEventDispatcher* dispatcher)
      : dispatcher_(dispatcher), thread_([this] { Serve(); }) {}
  ~Worker() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // call must outlive the wait for it.
  void Start(const std::function<void()>& call) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      call_ = &call;
      done_ = false;
    }
    wake_.notify_all();
  }
  void WaitDone() {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [this] { return done_; });
  }
  bool Done() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return done_;
  }

 private:
  void Serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || call_ != nullptr; });
      if (stop_) return;
      const std::function<void()>* call = call_;
      lock.unlock();
      (*call)();
      lock.lock();
      call_ = nullptr;
      done_ = true;
      wake_.notify_all();
      // The window's thread may be asleep in its event loop.
      dispatcher_->wakeUp();
    }
  }

  QAbstractEventDispatcher* dispatcher_;
  std::mutex mutex_;
  std::condition_variable wake_;
  const std::function<void()>* call_ = nullptr;
  bool done_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: it starts serving at once
};

// All of this belongs to the window's thread.
int scopes = 0;
int turns = 0;
int jobLoopLevel = 0;
std::unique_ptr<Worker> worker;

bool OnWindowThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

// Only the job's own calls, made at the loop level it started at and outside
// any turn of events taken for it.
bool CallOfTheJob() {
  return OnWindowThread() && worker && turns == 0 &&
         QThread::currentThread()->loopLevel() == jobLoopLevel;
}

void WaitAnswering(const std::function<void()>& call) {
  if (!CallOfTheJob()) {
    call();
    return;
  }
  // Even a short wait answers the events that came meanwhile: on a busy
  // machine the window's thread gets a processor back late, and a paint due
  // is then made at once rather than after the job's next step.
  worker->Start(call);
  // call lives on the caller's stack: whatever leaves this function leaves
  // only once the worker is done with it.
  struct Finally {
    ~Finally() { worker->WaitDone(); }
  } finally;
  const EventTurn turn;
  while (!worker->Done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

AnsweringWaits::AnsweringWaits() {
  if (!OnWindowThread() || scopes++ > 0) return;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  // A thread without an event loop has no window to keep answering.
  if (dispatcher == nullptr) return;
  jobLoopLevel = QThread::currentThread()->loopLevel();
  worker = std::make_unique<Worker>(dispatcher);
  SetBlockingWaiter(&WaitAnswering);
}

AnsweringWaits::~AnsweringWaits() {
  if (!OnWindowThread() || --scopes > 0) return;
  SetBlockingWaiter(nullptr);
  worker.reset();
}

EventTurn::EventTurn() {
  ++turns;
}

EventTurn::~EventTurn() {
  --turns;
}

}  // namespace vorpa
