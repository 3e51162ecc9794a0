// Start-up as the user sees it: whole runs of the program, headless and to its first key
// request, beside a C++ program that only links libpng, timed in the same run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace qw {
namespace {

// Runs the program with its arguments in a temporary folder and waits for it; false when it could
// not start or failed.
bool run(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void timeRuns(benchmark::State& state, const std::vector<std::string>& arguments) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  for (auto _ : state) {
    if (!run(arguments)) state.SkipWithError("the run failed");
  }
  std::filesystem::current_path(before);
}

void BM_StartUpHeadless(benchmark::State& state) {
  timeRuns(state, {QUILTWORKS_BINARY, "--headless", "--keys", ""});
}
BENCHMARK(BM_StartUpHeadless)->Unit(benchmark::kMillisecond);

void BM_StartUpProgramLinkingLibpng(benchmark::State& state) {
  timeRuns(state, {QUILTWORKS_PNG_ONLY_BINARY});
}
BENCHMARK(BM_StartUpProgramLinkingLibpng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qw
