// A job's long waits for the disk: handed to a worker while the window keeps
// handling its events, and only the job's own.

#include "frontend/qt/answering_waits.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "platform/files/blocking_call.h"
#include "tests/support/qt_application.h"

namespace vorpa {
namespace {

// Long enough for any machine; reached only when the window's thread is
// stuck inside the call, which is the fault.
constexpr std::chrono::seconds kStuck{60};

// A blocking call that returns only once the window's thread has handled an
// event posted after the call began: 0 then, -1 when it never did.
int64_t WaitForAnEventHandled() {
  std::promise<void> handled;
  std::future<void> seen = handled.get_future();
  QTimer::singleShot(0, QCoreApplication::instance(), [&handled] { handled.set_value(); });
  return BlockingCall(
      [&seen] { return seen.wait_for(kStuck) == std::future_status::ready ? 0 : -1; });
}

// Where a blocking call ran.
std::thread::id RanOn() {
  std::thread::id ran;
  BlockingCall([&ran] {
    ran = std::this_thread::get_id();
    return 0;
  });
  return ran;
}

class AnsweringWaitsTest : public ::testing::Test {
 protected:
  QApplication& app = testing::Application();
};

TEST_F(AnsweringWaitsTest, TheJobsLongCallLetsTheWindowHandleEventsAndKeepsItsAnswer) {
  const AnsweringWaits answering;
  EXPECT_EQ(WaitForAnEventHandled(), 0);
  EXPECT_NE(RanOn(), std::this_thread::get_id());
  errno = 0;
  const int64_t result = BlockingCall([] {
    errno = ENOSPC;
    return -1;
  });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(errno, ENOSPC);
}

// A handler run while the job waits, a modal box's own loop, a turn of events
// taken for the job, another thread and the time after the job: each call
// runs where it is made, so no handler is re-entered from inside itself.
TEST_F(AnsweringWaitsTest, CallsThatAreNotTheJobsRunWhereTheyAreMade) {
  const std::thread::id window = std::this_thread::get_id();
  std::optional<std::thread::id> inHandler;
  std::optional<std::thread::id> inModalLoop;
  std::optional<std::thread::id> inTurn;
  std::optional<std::thread::id> elsewhere;
  std::optional<std::thread::id> byThread;
  std::thread::id thread;
  {
    const AnsweringWaits answering;
    QTimer::singleShot(0, &app, [&] { inHandler = RanOn(); });
    EXPECT_EQ(WaitForAnEventHandled(), 0);
    QEventLoop modal;
    QTimer::singleShot(0, &modal, [&] {
      inModalLoop = RanOn();
      modal.quit();
    });
    modal.exec();
    {
      const EventTurn turn;
      inTurn = RanOn();
    }
    std::thread([&] {
      thread = std::this_thread::get_id();
      byThread = RanOn();
    }).join();
  }
  elsewhere = RanOn();
  EXPECT_EQ(inHandler, window);
  EXPECT_EQ(inModalLoop, window);
  EXPECT_EQ(inTurn, window);
  EXPECT_EQ(byThread, thread);
  EXPECT_EQ(elsewhere, window);
}

}  // namespace
}  // namespace vorpa
