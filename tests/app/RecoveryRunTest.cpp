// The program run headless with --recovery, as a user's window run keeps its unsaved tile: the
// records under $XDG_STATE_HOME/quiltworks, the question at the next start and what Y and N do,
// seen through state dumps and screenshots.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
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

  // A record left by a run, by default one of this host that is gone: no process has a pid that
  // high.
  void plantRecord(RecoveryRecord record, const std::string& fileName = "tile-x.recovery",
                   std::optional<RecordOwner> owner = std::nullopt) {
    record.owner = owner.value_or(RecordOwner{1 << 30, thisRunsOwner().host, "user", "boot/1"});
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

// The tile Y brings back is a step of its own: undo takes back the change after it first, and
// then the recovery, back to the file's tile.
TEST_F(Recovery, UndoAfterYTakesBackTheNextChangeAndThenTheRecovery) {
  run(kChange, "cave");
  const std::string firstRow = "\"Tile\": [";
  EXPECT_THAT(stateAfter("xy<space><ctrl-z>", "cave"), HasSubstr(firstRow + kChangedRow));
  EXPECT_THAT(stateAfter("xy<space><ctrl-z><ctrl-z>", "cave"), HasSubstr(firstRow + kFileRow));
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

// A tile whose file is missing at the start (named by A's DATA lines or Alt+I, or removed
// after the crash) is offered when the start names it; N then fails as a missing file does.
TEST_F(Recovery, ATileWithoutItsFileIsOfferedWhenTheStartNamesIt) {
  std::filesystem::copy_file(
      std::filesystem::path(QUILTWORKS_SOURCE_DIR) / "tests/pictures" / "grey-1bit.png",
      tiles / "pic.png");
  struct Case {
    std::string keys;       // the run that leaves the record, with no tile named
    std::string tile;       // the start that names it
    std::string name;       // the tile's name then
    bool fromCave = false;  // the run opened CAVE.TSV, removed after it
  };
  const std::vector<Case> table = {
      {std::string(kChange) + "aFOO<enter>y", "foo", "FOO"},
      {"x<alt-i><enter><enter>", "pic", "pic"},  // named as the picture is
      {kChange, "cave", "CAVE", true},
  };
  for (const Case& test : table) {
    const auto leaveRecord = [&] {
      std::filesystem::remove_all(recordFolder());
      for (const auto& entry : std::filesystem::directory_iterator(tiles.path())) {
        if (entry.path().filename() != "pic.png") std::filesystem::remove(entry.path());
      }
      tiles.write("CAVE.TSV", threesTile());
      run(test.keys, test.fromCave ? "cave" : "");
      std::filesystem::remove(tiles / "CAVE.TSV");
    };
    leaveRecord();
    ASSERT_EQ(records().size(), 1u) << test.keys;
    const std::string kept = *records().begin();
    // Asked: the cursor key goes to the question.
    EXPECT_THAT(stateAfter("x<right>", test.tile), HasSubstr("\"CurX\": 1,")) << test.tile;
    EXPECT_THAT(stateAfter("xy", test.tile), HasSubstr("\"FileName\": \"" + test.name + "\""));
    EXPECT_EQ(records(), std::multiset<std::string>{kept}) << test.tile;
    // S writes the tile's own file, unasked: there was none when the run last saw it.
    run("xyS", test.tile);
    EXPECT_TRUE(records().empty()) << test.tile;
    EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
    std::filesystem::remove(kept);

    leaveRecord();
    const ProgramResult declined =
        runProgram(tiles.path(), {"--headless", "--recovery", "--keys", "xn", test.tile},
                   {true, {"XDG_STATE_HOME=" + state.path().string()}});
    EXPECT_EQ(declined.status, 1) << test.tile << ": " << declined.err;
    EXPECT_TRUE(records().empty()) << test.tile;
  }
}

// A start that names no tile offers the records of every tile of its folder, one by one; L
// offers the records of the tile it loads.
TEST_F(Recovery, AStartWithoutATileAndALoadOfferTheirFoldersRecords) {
  tiles.write("SKY.TSV", threesTile());
  run(kChange, "cave");
  EXPECT_THAT(stateAfter("xy"), HasSubstr("\"FileName\": \"CAVE\""));
  EXPECT_THAT(tiles.read("state.json"), HasSubstr(kChangedRow));
  // Another tile's start leaves CAVE's record; L of CAVE then offers it.
  EXPECT_THAT(stateAfter("x<right>", "sky"), HasSubstr("\"CurX\": 2"));
  // The picker lists CAVE.TSV first.
  EXPECT_THAT(stateAfter("xl<enter>y", "sky"), HasSubstr(kChangedRow));
  EXPECT_THAT(tiles.read("state.json"), HasSubstr("\"FileName\": \"CAVE\""));
  EXPECT_EQ(records(), std::multiset<std::string>{recordOf("CAVE.TSV")});
  // Two records of the folder: each is asked about, and N deletes it.
  run(kChange, "sky");
  EXPECT_EQ(records().size(), 2u);
  EXPECT_THAT(stateAfter("xnn<right>"), HasSubstr("\"CurX\": 2"));
  EXPECT_TRUE(records().empty());
}

// Y after the tile's file changed on disk: S asks before it writes over the change.
TEST_F(Recovery, SAfterARecoveryAsksWhenTheFileChangedSinceTheCrash) {
  run(kChange, "cave");
  std::string changedOnDisk = threesTile();
  changedOnDisk[0] = '9';
  tiles.write("CAVE.TSV", changedOnDisk);
  run("xyS", "cave");  // the run ends at the question
  EXPECT_EQ(tiles.read("CAVE.TSV"), changedOnDisk);
  run("xySy", "cave");
  EXPECT_THAT(stateAfter("x", "cave"), HasSubstr(kChangedRow));
}

// A live editor's record is never offered or deleted by another; both keep their own.
TEST_F(Recovery, AnotherRunsLiveRecordIsLeftAloneAndTwoRunsKeepTwoRecords) {
  const std::filesystem::path keys = tiles / "keys.fifo";
  ASSERT_EQ(::mkfifo(keys.c_str(), 0600), 0);
  // Held open for writing here too, so the live run never waits for a writer.
  const int writer = ::open(keys.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ProgramResult liveResult;
  std::thread live([&] {
    liveResult =
        runProgram(tiles.path(), {"--headless", "--recovery", "--keys-file", "keys.fifo", "cave"},
                   {true, {"XDG_STATE_HOME=" + state.path().string()}});
  });
  // From here on no check may return early: the live run is joined at the end.
  const std::string change = kChange;
  EXPECT_EQ(::write(writer, change.data(), change.size()), static_cast<ssize_t>(change.size()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (records().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(records().size(), 1u);
  // Not asked about the live run's record; a save removes only its own record.
  EXPECT_THAT(stateAfter("x<right>", "cave"), HasSubstr("\"CurX\": 2"));
  run("x<down> S", "cave");
  EXPECT_EQ(records().size(), 1u);
  run("x<down><down> ", "cave");
  EXPECT_EQ(records().size(), 2u);
  ::close(writer);  // the live run's script ends, and its record stays
  live.join();
  EXPECT_EQ(liveResult.status, 0) << liveResult.err;
  EXPECT_EQ(records().size(), 2u);
  EXPECT_THAT(stateAfter("xny"), HasSubstr("\"FileName\": \"CAVE\""));
  EXPECT_EQ(records().size(), 1u);
}

// --recover lists every record; --recover N opens one, even when its folder is gone.
TEST_F(Recovery, RecoverListsTheRecordsAndOpensOne) {
  const std::vector<std::string> environment{"XDG_STATE_HOME=" + state.path().string()};
  const auto recover = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "--recover");
    return runProgram(tiles.path(), arguments, {true, environment});
  };
  ProgramResult listed = recover({});
  EXPECT_EQ(listed.status, 0);
  EXPECT_THAT(listed.out, HasSubstr("No unsaved tiles"));
  std::filesystem::create_directory(tiles / "sub");
  tiles.write("sub/SKY.TSV", threesTile());
  run(kChange, "cave");
  run("x<down> ", "sub/sky");
  listed = recover({});
  EXPECT_EQ(listed.status, 0);
  EXPECT_THAT(listed.out, HasSubstr("1  "));
  EXPECT_THAT(listed.out, HasSubstr("  " + recordOf("") + "  CAVE\n"));
  EXPECT_THAT(listed.out, HasSubstr("2  "));
  EXPECT_THAT(listed.out, HasSubstr("  " + recordOf("sub/") + "  SKY\n"));

  const ProgramResult missing = recover({"3", "--headless"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_THAT(missing.err, HasSubstr("no record 3"));
  EXPECT_EQ(recover({"--no-recovery"}).status, 2);

  // SKY's folder gone: it opens here, unasked, and S writes it here.
  std::filesystem::remove_all(tiles / "sub");
  const ProgramResult opened = recover({"2", "--headless", "--keys", "x<state:state.json>S"});
  EXPECT_EQ(opened.status, 0) << opened.err;
  EXPECT_THAT(tiles.read("state.json"), HasSubstr("\"FileName\": \"SKY\""));
  EXPECT_THAT(tiles.read("state.json"),
              HasSubstr("\"Tile\": [[3,3,3,3,3,3,3,3,3,3,3,3,3,3,3],[15,3,"));
  EXPECT_TRUE(std::filesystem::exists(tiles / "SKY.tsv"));
  EXPECT_EQ(records(), std::multiset<std::string>{recordOf("CAVE.TSV")});
}

// This test's own process stands for a live run; another host's run cannot be looked at, so its
// record opens on request, and stays.
TEST_F(Recovery, RecoverOpensAnotherHostsRecordButNeverALiveOne) {
  RecordOwner live = thisRunsOwner();
  RecordOwner elsewhere = live;
  elsewhere.host += ".elsewhere";
  RecoveryRecord cave{recordOf("CAVE.TSV"), "CAVE", "", recordOf(""), {}, {}, {}};
  RecoveryRecord sky{recordOf("SKY.TSV"), "SKY", "", recordOf(""), {}, {}, {}};
  sky.tile.fill(9);
  plantRecord(cave, "tile-live.recovery", live);
  plantRecord(sky, "tile-elsewhere.recovery", elsewhere);
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(recordFolder() / "tile-live.recovery",
                                   now - std::chrono::hours(2));
  std::filesystem::last_write_time(recordFolder() / "tile-elsewhere.recovery",
                                   now - std::chrono::hours(1));
  const std::vector<std::string> environment{"XDG_STATE_HOME=" + state.path().string()};
  const auto recover = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "--recover");
    return runProgram(tiles.path(), arguments, {true, environment});
  };
  const ProgramResult listed = recover({});
  EXPECT_THAT(listed.out, HasSubstr("CAVE  (in use by pid "));
  EXPECT_THAT(listed.out, HasSubstr("SKY  (kept by pid "));
  // Neither is offered at a start.
  EXPECT_THAT(stateAfter("x<right>"), HasSubstr("\"CurX\": 2"));
  const ProgramResult refused = recover({"1", "--headless"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.err, HasSubstr("in use"));
  const ProgramResult opened = recover({"2", "--headless", "--keys", "x<state:state.json>"});
  EXPECT_EQ(opened.status, 0) << opened.err;
  EXPECT_THAT(tiles.read("state.json"), HasSubstr("\"FileName\": \"SKY\""));
  EXPECT_TRUE(std::filesystem::exists(recordFolder() / "tile-elsewhere.recovery"));
  EXPECT_TRUE(std::filesystem::exists(recordFolder() / "tile-live.recovery"));
}

// A record an earlier version wrote (no owner, no stamp) is offered as one of a run that is gone.
TEST_F(Recovery, ARecordOfTheKindWithoutOwnerIsOffered) {
  std::string text =
      "quiltworks recovery 1\nkey " + recordOf("CAVE.TSV") + "\nname CAVE\nfolder \n";
  for (int y = 0; y < 15; ++y) text += "8,8,8,8,8,8,8,8,8,8,8,8,8,8,8\n";
  std::filesystem::create_directories(recordFolder());
  std::ofstream(recordFolder() / "tile-0123456789abcdef.recovery", std::ios::binary) << text;
  EXPECT_THAT(stateAfter("xy", "cave"), HasSubstr("[8,8,8,8,8,8,8,8,8,8,8,8,8,8,8]"));
  // Taken over: the run's own record replaced it.
  ASSERT_EQ(recordFiles().size(), 1u);
  EXPECT_NE(recordFiles().front().filename(), "tile-0123456789abcdef.recovery");
}

// The key is the file S writes, not the name with .tsv: v1.2.tsv is the tile V1's own file.
TEST_F(Recovery, ARecordIsKeptForTheFileTheTileIsSavedTo) {
  tiles.write("v1.2.tsv", threesTile());
  run(kChange, "v1.2.tsv");
  EXPECT_EQ(records(), std::multiset<std::string>{recordOf("v1.2.tsv")});
  run("xyS", "v1.2.tsv");
  EXPECT_TRUE(records().empty());
  EXPECT_FALSE(std::filesystem::exists(tiles / "V1.tsv"));
  EXPECT_THAT(stateAfter("x", "v1.2.tsv"), HasSubstr(kChangedRow));
}
}  // namespace
}  // namespace qw
