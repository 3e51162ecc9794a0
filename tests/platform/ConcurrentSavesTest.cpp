#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/FolderNames.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

extern char** environ;

namespace qw {
namespace {

namespace fs = std::filesystem;
using testing::namesIn;
using testing::TempFolder;

constexpr int kRounds = 5;
constexpr int kSavesPerEditor = 500;
// Rounds stop being started after this long, on a slow machine; it bounds the test, it is no
// part of what the test asserts.
constexpr auto kTimeBudget = std::chrono::seconds(60);

struct FileSystemCase {
  const char* name;
  bool unnamedFiles;
  const char* refusal;  // the error an open with O_TMPFILE fails with, without them
  bool hardLinked;      // the tile has a second link, so it is written in place
};

std::string tileOf(int colour) {
  std::string row = std::to_string(colour);
  for (int x = 1; x < 15; ++x) row += "," + std::to_string(colour);
  std::string text;
  for (int y = 0; y < 15; ++y) text += row + "\r\n";
  return text;
}

// The headless editor in a folder, never through a shell; its standard error goes to a file.
pid_t startEditor(const FileSystemCase& fileSystem, const fs::path& folder, std::string keys,
                  const fs::path& errors) {
  std::string program = QUILTWORKS_BINARY;
  std::string headless = "--headless";
  std::string keysOption = "--keys";
  std::string tile = "cave";
  std::array<char*, 6> argv{program.data(), headless.data(), keysOption.data(),
                            keys.data(),    tile.data(),     nullptr};
  std::vector<std::string> added;
  if (!fileSystem.unnamedFiles) {
    added.push_back(std::string("LD_PRELOAD=") + QUILTWORKS_NO_UNNAMED_FILES);
    added.push_back(std::string("QUILTWORKS_TMPFILE_ERROR=") + fileSystem.refusal);
  }
  std::vector<char*> environment;
  for (std::string& variable : added) environment.push_back(variable.data());
  for (char** variable = environ; *variable != nullptr; ++variable)
    environment.push_back(*variable);
  environment.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

int exitStatusOf(pid_t pid) {
  return pid < 0 ? -1 : testing::waitForChild(pid, "an editor");
}

class TwoEditors : public ::testing::TestWithParam<FileSystemCase> {};

// Two editors save one tile over and over at once: neither fails (the sweep of stale
// temporaries never takes the other's live one), and what is left is one whole tile and
// nothing else. The tiles differ in length, so bytes of both in one file would show.
TEST_P(TwoEditors, SaveTheSameTileAtOnceWithoutFailing) {
  const std::string saves(kSavesPerEditor, 'S');
  const std::array<std::string, 2> scripts{" " + saves, " W" + saves};  // W: every colour up
  const std::array<std::string, 2> tiles{tileOf(9), tileOf(10)};
  TempFolder folder;
  TempFolder logs;
  const auto stop = std::chrono::steady_clock::now() + kTimeBudget;
  for (int round = 0; round < kRounds && std::chrono::steady_clock::now() < stop; ++round) {
    fs::remove(logs / "LINK.TSV");
    folder.write("CAVE.TSV", tiles[0]);
    if (GetParam().hardLinked) fs::create_hard_link(folder / "CAVE.TSV", logs / "LINK.TSV");
    std::array<pid_t, 2> editors{};
    for (std::size_t i = 0; i < editors.size(); ++i)
      editors[i] =
          startEditor(GetParam(), folder.path(), scripts[i], logs / ("editor" + std::to_string(i)));
    for (std::size_t i = 0; i < editors.size(); ++i) {
      const std::string name = "editor" + std::to_string(i);
      EXPECT_EQ(exitStatusOf(editors[i]), 0) << name << " in round " << round;
      EXPECT_EQ(logs.read(name), "") << name << " in round " << round;
    }
    const std::string saved = folder.read("CAVE.TSV");
    EXPECT_TRUE(saved == tiles[0] || saved == tiles[1]) << saved;
    if (GetParam().hardLinked) {
      EXPECT_EQ(logs.read("LINK.TSV"), saved);
    }
    ASSERT_EQ(namesIn(folder.path()), (std::vector<std::string>{"CAVE.TSV"}))
        << "in round " << round;
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(
    FileSystems, TwoEditors,
    ::testing::Values(FileSystemCase{"WithUnnamedFiles", true, "", false},
                      FileSystemCase{"WithoutThemNotSupported", false, "EOPNOTSUPP", false},
                      FileSystemCase{"WithoutThemIsADirectory", false, "EISDIR", false},
                      FileSystemCase{"HardLinkedWithoutUnnamedFiles", false, "EOPNOTSUPP", true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace qw
