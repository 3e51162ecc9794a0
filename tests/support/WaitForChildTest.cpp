/*
 * Checks waitForChild against real child processes: two that end by themselves, with different
 * statuses, and one that sleeps past a shortened limit.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "support/ProgramRun.h"

namespace qw {
namespace {

// Returns the child's pid, or -1 when it could not be spawned. There is no PATH search, so the
// first word must be a path.
pid_t started(std::vector<std::string> command) {
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

TEST(WaitForChild, GivesTheExitStatusOfAChildThatEnds) {
  const pid_t succeeding = started({"/usr/bin/true"});
  const pid_t failing = started({"/usr/bin/false"});
  ASSERT_GT(succeeding, 0);
  ASSERT_GT(failing, 0);
  EXPECT_EQ(testing::waitForChild(succeeding, "true"), 0);
  EXPECT_EQ(testing::waitForChild(failing, "false"), 1);
}

// A hang ends the test's wait at the limit, with the child killed and the test failed.
TEST(WaitForChild, KillsAChildThatOutlivesTheLimitAndFailsTheTest) {
  const pid_t sleeper = started({"/usr/bin/sleep", "60"});
  ASSERT_GT(sleeper, 0);
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  // Catches the failure waitForChild reports, so this test passes only if it is raised.
  EXPECT_NONFATAL_FAILURE(
      status = testing::waitForChild(sleeper, "sleep", nullptr, std::chrono::seconds(1)),
      "sleep did not end within 1 s");
  EXPECT_EQ(status, -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  // Signal 0 only asks whether the process exists. A killed child not yet waited for would still
  // count, so ESRCH shows it was reaped too.
  EXPECT_EQ(kill(sleeper, 0), -1) << "the child is still there";
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace qw
