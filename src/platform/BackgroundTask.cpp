/*
 * Runs one task on request, either on a thread the runner owns or directly in the caller. On the
 * thread, callers and the serve loop share flags and counters under one mutex, and one condition
 * variable signals every change of them in both directions. A request marks a run as due, the loop
 * takes it up, and finish waits for the counts to meet.
 */
#include "platform/BackgroundTask.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace qw {
namespace {

class OwnThreadRunner final : public TaskRunner {
 public:
  explicit OwnThreadRunner(std::function<void()> task)
      : task_(std::move(task)), thread_([this] { serve(); }) {}

  ~OwnThreadRunner() override {
    finish();
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  void request() override {
    {
      const std::lock_guard lock(mutex_);
      if (asked_) return;  // a run is already due: it will see the latest state
      asked_ = true;
      ++askedCount_;
    }
    changed_.notify_all();
  }

  void finish() override {
    std::unique_lock lock(mutex_);
    // Only requests made before this point count, so later ones cannot prolong the wait.
    const unsigned long long wanted = askedCount_;
    changed_.wait(lock, [&] { return doneCount_ >= wanted; });
  }

 private:
  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return asked_ || stopping_; });
      // Testing asked_ rather than stopping_ lets a due run go ahead before the thread ends.
      if (!asked_) return;
      asked_ = false;
      // Taken before the unlock: if a request during run 1 raises askedCount_ to 2, doneCount_
      // becomes 1 and finish still waits for run 2.
      const unsigned long long running = askedCount_;
      lock.unlock();
      task_();
      lock.lock();
      doneCount_ = running;
      changed_.notify_all();
    }
  }

  std::function<void()> task_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool asked_ = false;
  bool stopping_ = false;
  unsigned long long askedCount_ = 0;  // requests that started a due run
  unsigned long long doneCount_ = 0;   // the count the last finished run began after
  std::thread thread_;                 // last: it starts once everything above is in place
};

class InPlaceRunner final : public TaskRunner {
 public:
  explicit InPlaceRunner(std::function<void()> task) : task_(std::move(task)) {}
  void request() override { task_(); }
  void finish() override {}

 private:
  std::function<void()> task_;
};

}  // namespace

std::unique_ptr<TaskRunner> runOnOwnThread(std::function<void()> task) {
  return std::make_unique<OwnThreadRunner>(std::move(task));
}

std::unique_ptr<TaskRunner> runInPlace(std::function<void()> task) {
  return std::make_unique<InPlaceRunner>(std::move(task));
}

}  // namespace qw
