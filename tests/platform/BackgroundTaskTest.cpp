#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/BackgroundTask.h"

namespace qw {
namespace {

// The first run is held (at most 10 s, so nothing hangs) while more requests come: they return
// at once, fold into one more run, and finish waits for the run that sees the latest state.
TEST(BackgroundTask, RequestsNeverWaitForTheTaskAndFinishWaitsForTheLatestState) {
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  std::atomic<int> state{0};
  std::atomic<int> seen{0};
  std::atomic<int> runs{0};
  std::unique_ptr<TaskRunner> runner = runOnOwnThread([&] {
    std::unique_lock lock(mutex);
    released.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
    seen = state.load();
    ++runs;
  });
  for (int step = 1; step <= 100; ++step) {
    state = step;
    runner->request();
  }
  EXPECT_EQ(runs, 0) << "a request waited for the task";
  {
    const std::lock_guard lock(mutex);
    release = true;
  }
  released.notify_all();
  runner->finish();
  EXPECT_EQ(seen, 100);
  EXPECT_LE(runs, 2);
  // A request after a finish makes a run of its own, which the next finish waits for.
  state = 101;
  runner->request();
  runner->finish();
  EXPECT_EQ(seen, 101);
}

}  // namespace
}  // namespace qw
