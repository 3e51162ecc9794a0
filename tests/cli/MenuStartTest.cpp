/*
 * Checks which folder the program works in when it starts in the home folder without a tile. The
 * tests go from the text of user-dirs.dirs to the folder chosen for a home, then to the program
 * itself with a file it must pass over, and last to making that folder and filling it with the
 * examples. Temporary folders stand for the home and the installation. Steps inside a test build
 * on the folders that earlier steps made, so their order matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/MenuStart.h"
#include "support/FolderNames.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::namesIn;
using testing::TempFolder;

TEST(MenuStart, TheDocumentsFolderIsReadFromTheUserDirsText) {
  const fs::path home = "/home/ann";
  // A value counts when it is quoted, closed, and either absolute or $HOME followed by a slash;
  // $HOMEWORK is another variable, so that row gives nothing. Of two settings the last one wins,
  // and a backslash before a quote makes it part of the name. The home folder need not exist, as
  // only the text is looked at.
  const std::vector<std::pair<std::string, std::optional<fs::path>>> table = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", home / "Documents"},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "  XDG_DOCUMENTS_DIR=\"/srv/ann docs\"\nXDG_MUSIC_DIR=\"$HOME/Music\"",
       fs::path("/srv/ann docs")},
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Papers\\\"\"", home / "My \"Papers\""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", home / "B"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Docs", std::nullopt},  // unclosed
      {"XDG_DOCUMENTS_DIR=$HOME/Docs", std::nullopt},    // unquoted
      {"XDG_DOCUMENTS_DIR=\"Docs\"", std::nullopt},      // relative
      {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"$(touch /tmp/quiltworks-ran-a-shell)\"", std::nullopt},
      {"# XDG_DOCUMENTS_DIR=\"$HOME/Old\"", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, folder] : table) EXPECT_EQ(documentsFolderIn(text, home), folder) << text;
}

// One home goes through three states, each built on the one before. The name Dokumente shows that
// the folder comes from the file and not from a fixed "Documents".
TEST(MenuStart, TheOwnFolderIsInTheDocumentsFolderOnlyWhenThatExists) {
  TempFolder home;
  EXPECT_EQ(ownFolder(home.path()), home / "Quiltworks");  // no user-dirs.dirs
  fs::create_directories(home / ".config");
  home.write(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(ownFolder(home.path()), home / "Quiltworks");  // named, but not there
  fs::create_directory(home / "Dokumente");
  EXPECT_EQ(ownFolder(home.path()), home / "Dokumente" / "Quiltworks");
}

// The start reads user-dirs.dirs only as a small regular file: a FIFO would hold it up, a link
// to /dev/zero never end, and a huge file is no file the desktop wrote.
TEST(MenuStartProgram, PassesOverAUserDirsFileThatIsNoSmallRegularFile) {
  const std::string documents = "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  const std::vector<std::pair<std::string, std::function<void(const TempFolder&)>>> table = {
      {"fifo",
       [](const TempFolder& home) {
         // A failed ASSERT leaves only this lambda, not the test, and it needs a function that
         // returns void.
         ASSERT_EQ(::mkfifo((home / ".config/user-dirs.dirs").c_str(), 0600), 0);
       }},
      {"device",
       [](const TempFolder& home) {
         fs::create_symlink("/dev/zero", home / ".config/user-dirs.dirs");
       }},
      {"huge",
       [&documents](const TempFolder& home) {
         // The setting in the first line is valid and the 1,048,576 signs after it are a comment,
         // so only the size speaks against this file.
         home.write(".config/user-dirs.dirs", documents + std::string(1 << 20, '#'));
       }},
  };
  for (const auto& [kind, make] : table) {
    TempFolder home;
    fs::create_directories(home / ".config");
    // Dokumente must exist, or the start would fall back to the home folder anyway and the checks
    // below would prove nothing.
    fs::create_directory(home / "Dokumente");
    make(home);
    testing::ProgramSetting setting;
    setting.environment = {"HOME=" + home.path().string()};
    // 256 << 20 is 256 MiB: a read of /dev/zero without end would run out of it instead of filling
    // the machine's memory.
    setting.addressSpace = 256 << 20;
    const testing::ProgramResult run =
        testing::runProgram(home.path(), {"--headless", "--keys", "x"}, setting);
    EXPECT_EQ(run.status, 0) << kind << ": " << run.err;
    EXPECT_TRUE(fs::is_directory(home / "Quiltworks")) << kind;
    EXPECT_FALSE(fs::exists(home / "Dokumente" / "Quiltworks")) << kind;
  }
}

// A home folder with a fake installation: the examples, and the start of the program in it.
class MenuStartRun : public ::testing::Test {
 protected:
  MenuStartRun() {
    fs::create_directories(install / "examples");
    install.write("examples/BRICK.tsv", "brick");
    install.write("examples/GRASS.tsv", "grass");
    install.write("examples/QUILT.gif", "GIF87a");
  }

  // Starts with the fixture's home and examples. The errors are emptied first, so they hold only
  // what the latest start said.
  fs::path start(const fs::path& current, std::string_view tile = "") {
    errors.str("");
    return workFolder(current, tile, MenuStart{home.path(), install / "examples"}, errors);
  }

  TempFolder home;
  TempFolder install;
  std::ostringstream errors;
};

TEST_F(MenuStartRun, TheFirstStartMakesTheFolderAndFillsItWithTheExamples) {
  EXPECT_EQ(start(home.path()), home / "Quiltworks");
  EXPECT_EQ(namesIn(home / "Quiltworks"),
            (std::vector<std::string>{"BRICK.tsv", "GRASS.tsv", "QUILT.gif"}));
  EXPECT_EQ(home.read("Quiltworks/GRASS.tsv"), "grass");
  EXPECT_EQ(home.read("Quiltworks/QUILT.gif"), "GIF87a");
  EXPECT_EQ(errors.str(), "");
}

// The user's files win: a changed example stays changed, and one of their own stays.
TEST_F(MenuStartRun, ALaterStartLeavesTheUsersChangesAlone) {
  // Makes the folder that the writes below need, so that the second start finds it filled and
  // changed.
  start(home.path());
  home.write("Quiltworks/BRICK.tsv", "my brick");
  home.write("Quiltworks/MINE.tsv", "mine");
  EXPECT_EQ(start(home.path()), home / "Quiltworks");
  EXPECT_EQ(home.read("Quiltworks/BRICK.tsv"), "my brick");
  EXPECT_EQ(home.read("Quiltworks/MINE.tsv"), "mine");
  EXPECT_EQ(namesIn(home / "Quiltworks"),
            (std::vector<std::string>{"BRICK.tsv", "GRASS.tsv", "MINE.tsv", "QUILT.gif"}));
}

// A folder the user made, or one an interrupted start left, gets what it lacks; a name it
// has in another case counts as there, since the editor matches names without case.
TEST_F(MenuStartRun, APartlyFilledFolderIsCompleted) {
  fs::create_directory(home / "Quiltworks");
  home.write("Quiltworks/brick.TSV", "own brick");
  EXPECT_EQ(start(home.path()), home / "Quiltworks");
  // BRICK.tsv is not in the list because brick.TSV counts as it. Capitals sort before small
  // letters, so the user's file comes last.
  EXPECT_EQ(namesIn(home / "Quiltworks"),
            (std::vector<std::string>{"GRASS.tsv", "QUILT.gif", "brick.TSV"}));
  EXPECT_EQ(home.read("Quiltworks/brick.TSV"), "own brick");
}

TEST_F(MenuStartRun, OnlyAStartWithoutTileInTheHomeFolderIsAMenuStart) {
  fs::create_directory(home / "tiles");
  EXPECT_EQ(start(home.path(), "cave"), home.path());
  EXPECT_EQ(start(home / "tiles"), home / "tiles");
  // Must be checked before the start with blanks, which makes the folder.
  EXPECT_FALSE(fs::exists(home / "Quiltworks"));
  EXPECT_EQ(start(home.path(), "   "), home / "Quiltworks");                  // blanks name no tile
  // Called directly, since start() passes a home each time. Quiltworks exists by now and is still
  // not chosen.
  EXPECT_EQ(workFolder(home.path(), "", std::nullopt, errors), home.path());  // no home known
}

TEST_F(MenuStartRun, AFolderThatCannotBeMadeLeavesTheCurrentOne) {
  home.write("Quiltworks", "a file in the way");
  EXPECT_EQ(start(home.path()), home.path());
  // errors.str() gives a new string at each call, and the begin() and end() below must belong to
  // the same one.
  const std::string said = errors.str();
  EXPECT_THAT(said, HasSubstr("cannot make " + (home / "Quiltworks").string()));
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(home.read("Quiltworks"), "a file in the way");
}

TEST_F(MenuStartRun, WithoutInstalledExamplesTheFolderIsStillMade) {
  // The constructor has already made the examples, so they are taken away again before the start.
  fs::remove_all(install / "examples");
  EXPECT_EQ(start(home.path()), home / "Quiltworks");
  EXPECT_TRUE(fs::is_empty(home / "Quiltworks"));
}

}  // namespace
}  // namespace qw
