#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

extern char** environ;

namespace qw::testing {

struct ProgramResult {
  int status = -1;
  std::string out;
  std::string err;
};

// How the program is started besides its arguments.
struct ProgramSetting {
  bool withDisplay = true;
  std::vector<std::string> environment;  // NAME=VALUE entries that replace the test's own
  rlim_t addressSpace = RLIM_INFINITY;   // the most memory the program may map, in bytes
};

inline bool namesVariable(std::string_view entry, std::string_view assignment) {
  const std::string_view name = assignment.substr(0, assignment.find('=') + 1);
  return entry.starts_with(name);
}

inline std::vector<std::string> programEnvironment(const ProgramSetting& setting) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view entry = *variable;
    if (!setting.withDisplay &&
        (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=")))
      continue;
    bool replaced = false;
    for (const std::string& own : setting.environment) replaced |= namesVariable(entry, own);
    if (!replaced) environment.emplace_back(entry);
  }
  environment.insert(environment.end(), setting.environment.begin(), setting.environment.end());
  return environment;
}

// How long a child program may run before a test kills it and fails.
inline constexpr std::chrono::seconds kChildTimeLimit{30};

// Waits for a started child to end; one that outlives the limit is killed and fails the test.
// Its exit status, or -1 when it did not exit by itself. `usage`, when given, gets what it used.
inline int waitForChild(pid_t pid, std::string_view what, rusage* usage = nullptr,
                        std::chrono::seconds limit = kChildTimeLimit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t ended = wait4(pid, &status, WNOHANG, usage);
    if (ended == pid) break;
    if (ended < 0) {
      ADD_FAILURE() << "cannot wait for " << what;
      return -1;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, usage);
      ADD_FAILURE() << what << " did not end within " << limit.count() << " s";
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A program (found in PATH unless the first word is a path) with its arguments, in a folder,
// never through a shell, with standard input from /dev/null; killed if it outlives the timeout.
inline ProgramResult runCommand(const std::filesystem::path& folder,
                                std::vector<std::string> command,
                                const ProgramSetting& setting = {}) {
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = programEnvironment(setting);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const TempFolder outputs;
  const std::string outPath = (outputs / "stdout").string();
  const std::string errPath = (outputs / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ProgramResult run;
  if (spawned != 0) return run;
  // Set as the program starts, long before it could have read a big input.
  const rlimit limit{setting.addressSpace, setting.addressSpace};
  if (prlimit(pid, RLIMIT_AS, &limit, nullptr) != 0) ADD_FAILURE() << "no memory limit";
  run.status = waitForChild(pid, command.front());
  run.out = outputs.read("stdout");
  run.err = outputs.read("stderr");
  return run;
}

// The built program in a folder, as runCommand runs any.
inline ProgramResult runProgram(const std::filesystem::path& folder,
                                std::vector<std::string> arguments,
                                const ProgramSetting& setting = {}) {
  arguments.insert(arguments.begin(), QUILTWORKS_BINARY);
  return runCommand(folder, std::move(arguments), setting);
}

inline ProgramResult runProgram(const TempFolder& folder, std::vector<std::string> arguments,
                                bool withDisplay = true) {
  ProgramSetting setting;
  setting.withDisplay = withDisplay;
  return runProgram(folder.path(), std::move(arguments), setting);
}

}  // namespace qw::testing
