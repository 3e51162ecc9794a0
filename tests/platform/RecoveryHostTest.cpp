#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/RecoveryHost.h"

namespace qw {
namespace {

// The pid of a child that has ended and been waited for: no process has it now.
long endedChildsPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return static_cast<long>(child);
}

TEST(RecordOwner, OnlyARunThatStillGoesMayRun) {
  const RecordOwner self = thisRunsOwner();
  ASSERT_FALSE(self.host.empty());
  ASSERT_FALSE(self.started.empty());  // /proc tells it here
  RecordOwner ended = self;
  ended.pid = endedChildsPid();
  RecordOwner reused = self;  // this pid, but a process that began at another time
  reused.started += "0";
  // A child that waits until it is killed below.
  const pid_t child = ::fork();
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  RecordOwner otherRun = self;
  otherRun.pid = static_cast<long>(child);
  otherRun.started.clear();  // of a system that does not say when it began
  RecordOwner otherRunReused = otherRun;
  otherRunReused.started = "another boot/1";
  RecordOwner group = self;  // kill() would take it for a process group
  group.pid = -static_cast<long>(::getpgrp());
  RecordOwner huge = self;
  huge.pid = 1L << 40;
  RecordOwner elsewhere = ended;
  elsewhere.host += ".elsewhere";
  struct Case {
    const char* what;
    RecordOwner owner;
    bool mayRun;
  };
  for (const Case& test :
       {Case{"self", self, true}, Case{"ended", ended, false}, Case{"pid reused", reused, false},
        Case{"another run", otherRun, true},
        Case{"another run's pid reused", otherRunReused, false}, Case{"a group", group, false},
        Case{"too large", huge, false}, Case{"another host", elsewhere, true}}) {
    EXPECT_EQ(ownerMayRun(test.owner), test.mayRun) << test.what;
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
}

}  // namespace
}  // namespace qw
