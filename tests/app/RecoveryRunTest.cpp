// The program run headless with --recovery, as a user's window run keeps its unsaved tile: the
// records under $XDG_STATE_HOME/quiltworks, the question at the next start and what Y and N do,
// seen through state dumps and screenshots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/RecoveryStore.h"
#include "platform/FileStamp.h"
#include "platform/RecoveryHost.h"
#include "support/GoldenScreen.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using ::testing::HasSubstr;
using testing::matchesGolden;
using testing::ProgramResult;
using testing::runProgram;
using testing::TempFolder;

// A tile of 3s, so that a set pixel (15) and the black of a new tile both show.
std::string threesTile() {
  std::string row = "3";
  for (int x = 1; x < 15; ++x) row += ",3";
  std::string text;
  for (int y = 0; y < 15; ++y) text += row + "\r\n";
  return text;
}

// The keys after the splash: the cursor one cell right, that pixel set to colour 15.
constexpr const char* kChange = "x<right> ";

class Recovery : public ::testing::Test {
 protected:
  TempFolder tiles;
  TempFolder state;

  void SetUp() override { tiles.write("CAVE.TSV", threesTile()); }

  ProgramResult run(const std::string& keys, const std::string& tile = "",
                    const std::string& option = "--recovery") {
    std::vector<std::string> arguments{"--headless", "--keys", keys};
    if (!option.empty()) arguments.push_back(option);
    if (!tile.empty()) arguments.push_back(tile);
    const ProgramResult result =
        runProgram(tiles.path(), arguments, {true, {"XDG_STATE_HOME=" + state.path().string()}});
    EXPECT_EQ(result.status, 0) << keys << ": " << result.err;
    return result;
  }

  std::filesystem::path recordFolder() const { return state / "quiltworks"; }

  // The record files, whatever their names.
  std::vector<std::filesystem::path> recordFiles() const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(recordFolder(), error))
      files.push_back(entry.path());
    return files;
  }

  // The keys of the records: the tiles they are kept for.
  std::multiset<std::string> records() const {
    std::multiset<std::string> keys;
    for (const std::filesystem::path& file : recordFiles()) {
      std::ifstream in(file, std::ios::binary);
      const std::string text{std::istreambuf_iterator<char>(in), {}};
      keys.insert(parseRecoveryRecord(text).key);
    }
    return keys;
  }

  // The key a record of the tile file (or, for "", of an untitled tile here) has.
  std::string recordOf(const std::string& file) const {
    return (tiles.path() / file).lexically_normal().string();
  }

  // A record left by a run of this host that is gone: no process has a pid that high.
  void plantRecord(RecoveryRecord record, const std::string& fileName = "tile-x.recovery") {
    record.owner = RecordOwner{1 << 30, thisRunsOwner().host, "user", "boot/1"};
    std::filesystem::create_directories(recordFolder());
    std::ofstream(recordFolder() / fileName, std::ios::binary) << recoveryRecordText(record);
  }

  // The state after the keys, dumped at the next key request.
  std::string stateAfter(const std::string& keys, const std::string& tile = "") {
    run(keys + "<state:state.json>", tile);
    return tiles.read("state.json");
  }
};

// The first row of a tile of 3s with the pixel of kChange set.
constexpr const char* kChangedRow = "[3,15,3,3,3,3,3,3,3,3,3,3,3,3,3]";
constexpr const char* kFileRow = "[3,3,3,3,3,3,3,3,3,3,3,3,3,3,3]";

TEST_F(Recovery, AChangeIsKeptOutsideTheTilesFolderAndTheNextStartAsks) {
  run(kChange, "cave");
  EXPECT_EQ(records(), std::multiset<std::string>{recordOf("CAVE.TSV")});
  for (const auto& entry : std::filesystem::directory_iterator(tiles.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "CAVE.TSV" || name.starts_with(".std")) << name;
  }
  run("x<shot:asked.png>", "cave");
  EXPECT_TRUE(matchesGolden("recover-question", tiles / "asked.png"));
}

TEST_F(Recovery, YBringsTheChangeBackUnsavedAndNDeletesTheRecord) {
  run(kChange, "cave");
  // Y: the changed tile under its own name; still unsaved, so its record stays.
  EXPECT_THAT(stateAfter("xy", "cave"), HasSubstr(kChangedRow));
  EXPECT_THAT(tiles.read("state.json"), HasSubstr("\"FileName\": \"CAVE\""));
  EXPECT_EQ(records().size(), 1u);
  run("xy<shot:recovered.png>", "cave");
  EXPECT_TRUE(matchesGolden("recovered-tile", tiles / "recovered.png"));
  // S after Y writes the recovered tile to its file.
  run("xyS", "cave");
  EXPECT_EQ(records().size(), 0u);
  EXPECT_THAT(stateAfter("x", "cave"), HasSubstr(kChangedRow));

  tiles.write("CAVE.TSV", threesTile());
  run(kChange, "cave");
  EXPECT_THAT(stateAfter("xn", "cave"), HasSubstr(kFileRow));
  EXPECT_EQ(records().size(), 0u);
  // Asked no more: the cursor key moves the cursor instead of going to the question.
  EXPECT_THAT(stateAfter("x<right>", "cave"), HasSubstr("\"CurX\": 2"));
}

TEST_F(Recovery, ASaveANewTileALoadAndAQuitWithYRemoveTheRecord) {
  struct Case {
    std::string keys;
    bool kept;
  };
  const std::string change = kChange;
  const std::vector<Case> table = {
      {change, true},                 // the run ends on a change: kept
      {change + "<esc>n", true},      // quit declined
      {change + "l<esc>", true},      // load cancelled
      {change + "S", false},          // saved
      {change + "ny", false},         // a new tile
      {change + "ly<enter>", false},  // loaded, after the question for the changed tile
      {change + "<esc>yx", false},    // quit with Y, through the credits
      {change + "<esc>y", false},     // quit with Y, the run ending on the credits
      {"x<right>+", true},            // one step up the palette: changed
      {"x<right>+_", false},          // and one down: back to what the file holds
  };
  for (const Case& test : table) {
    tiles.write("CAVE.TSV", threesTile());
    std::filesystem::remove_all(recordFolder());
    run(test.keys, "cave");
    EXPECT_EQ(records().size(), test.kept ? 1u : 0u) << test.keys;
  }
}

TEST_F(Recovery, EachTileHasItsOwnRecordAndOthersAreLeftAlone) {
  run(kChange);  // untitled, in this folder
  EXPECT_EQ(records(), std::multiset<std::string>{recordOf("")});
  // Another tile asks nothing, and its own record comes and goes beside the untitled one's.
  EXPECT_THAT(stateAfter(std::string("x<right>"), "cave"), HasSubstr("\"CurX\": 2"));
  run(kChange, "cave");
  EXPECT_EQ(records(), (std::multiset<std::string>{recordOf(""), recordOf("CAVE.TSV")}));
  run("xyS", "cave");
  EXPECT_EQ(records(), std::multiset<std::string>{recordOf("")});
  // The untitled tile comes back at an untitled start.
  const std::string recovered = stateAfter("xy");
  EXPECT_THAT(recovered, HasSubstr("[0,15,0,0,0,0,0,0,0,0,0,0,0,0,0]"));
  EXPECT_THAT(recovered, HasSubstr("\"FileName\": \"UNTITLED\""));
}

// DATA lines are no save: the tile stays unsaved under its new name, and its record moves.
TEST_F(Recovery, ANewNameMovesTheRecord) {
  run(std::string(kChange) + "aFOO<enter>y");
  EXPECT_EQ(records(), std::multiset<std::string>{recordOf("FOO.tsv")});
}

TEST_F(Recovery, ACorruptRecordIsIgnoredWithAMessage) {
  run(kChange, "cave");
  ASSERT_EQ(recordFiles().size(), 1u);
  const std::filesystem::path file = recordFiles().front();
  std::filesystem::resize_file(file, 40);
  const ProgramResult result = run("x<right><state:state.json>", "cave");
  EXPECT_THAT(result.err, HasSubstr(file.string() + " ignored: "));
  EXPECT_THAT(tiles.read("state.json"), HasSubstr("\"CurX\": 2"));  // nothing was asked
}

// A record of CAVE that names SKY: the tile comes back, but S still writes CAVE's own file.
TEST_F(Recovery, ARecordsNameLeadingToAnotherFileIsNotTaken) {
  // Made by a run that loaded CAVE.TSV as it is now, so S writes it unasked.
  RecoveryRecord record{(tiles.path() / "CAVE.TSV").string(), "SKY", "", "/", {},
                        fileStamp(tiles / "CAVE.TSV"),        {}};
  record.tile.fill(7);
  plantRecord(record);
  EXPECT_THAT(stateAfter("xyS", "cave"), HasSubstr("\"FileName\": \"CAVE\""));
  EXPECT_FALSE(std::filesystem::exists(tiles / "SKY.tsv"));
  EXPECT_THAT(stateAfter("x", "cave"), HasSubstr("[7,7,7,7,7,7,7,7,7,7,7,7,7,7,7]"));
  EXPECT_EQ(records().size(), 0u);
}

TEST_F(Recovery, HeadlessRunsKeepNothingUnlessAsked) {
  for (const std::string option : {"", "--no-recovery"}) {
    run(kChange, "cave", option);
    EXPECT_FALSE(std::filesystem::exists(recordFolder())) << option;
  }
}

}  // namespace
}  // namespace qw
