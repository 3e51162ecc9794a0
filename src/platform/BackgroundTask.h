#pragma once

#include <functional>
#include <memory>

namespace qw {

// A task run again whenever it is asked for, so that it can bring something up to date with the
// latest state it finds: asks that come while it runs make one more run, not one each.
class TaskRunner {
 public:
  virtual ~TaskRunner() = default;
  // Returns at once when the task runs elsewhere.
  virtual void request() = 0;
  // Returns once a run that began after every earlier request has ended.
  virtual void finish() = 0;
};

// The task on a thread of its own, so the caller never waits for it; the runner finishes it
// before it goes.
std::unique_ptr<TaskRunner> runOnOwnThread(std::function<void()> task);

// The task run in the caller, at each request: for a host without threads.
std::unique_ptr<TaskRunner> runInPlace(std::function<void()> task);

}  // namespace qw
