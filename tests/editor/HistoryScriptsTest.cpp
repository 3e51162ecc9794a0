// Undo and redo over whole headless runs, checked in the state dumps. The first key of each
// script answers the splash screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Application.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::TempFolder;

// A field of a state dump as written: the dump puts one field on a line, a comma after it.
std::string fieldOf(const std::string& dump, const std::string& name) {
  const std::string label = "\"" + name + "\": ";
  const auto at = dump.find(label);
  if (at == std::string::npos) throw std::runtime_error("no field " + name);
  const auto start = at + label.size();
  std::string value = dump.substr(start, dump.find('\n', start) - start);
  if (value.ends_with(',')) value.pop_back();
  return value;
}

struct Dumps {
  TempFolder folder;
  std::string script = "x";

  void keys(const std::string& keys, const std::string& dumpName) {
    script += keys + "<state:" + dumpName + ".json>";
  }
  std::string field(const std::string& dumpName, const std::string& name) const {
    return fieldOf(folder.read(dumpName + ".json"), name);
  }
};

// Edits of the tile, and keys in between that move the cursor, the drawing colour or F2's copy.
const std::vector<std::string> kEdits = {"<space>", "<bs>", "w", "q",    "+",    "_",   "=",
                                         "-",       "<lt>", ",", "<gt>", ".",    "/",   "e",
                                         "r",       "f",    "o", "<f3>", "<f5>", "<f7>"};
const std::vector<std::string> kBetween = {"<up>", "<down>", "<left>", "<right>", "d", "<f2>"};

TEST(HistoryScripts, TwoHundredEditsUndoneToTheStartAndRedoneToTheEnd) {
  std::mt19937 random(20261226);
  const auto pick = [&random](const std::vector<std::string>& keys) {
    return keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(random)];
  };
  constexpr int kEditCount = 200;
  constexpr int kMoreThanEnough = kEditCount + 20;
  Dumps run;
  run.keys("", "edit0");
  for (int edit = 1; edit <= kEditCount; ++edit) {
    std::string keys;
    for (int i = std::uniform_int_distribution<int>(0, 2)(random); i > 0; --i)
      keys += pick(kBetween);
    run.keys(keys + pick(kEdits), "edit" + std::to_string(edit));
  }
  for (int undo = 1; undo <= kMoreThanEnough; ++undo)
    run.keys("<ctrl-z>", "undo" + std::to_string(undo));
  for (int redo = 1; redo <= kMoreThanEnough; ++redo)
    run.keys("<ctrl-y>", "redo" + std::to_string(redo));
  ASSERT_EQ(runHeadless(run.folder.path(), run.script), 0);

  // The tiles the edits went through, an edit that left the tile as it was being no step.
  std::vector<std::string> tiles{run.field("edit0", "Tile")};
  for (int edit = 1; edit <= kEditCount; ++edit) {
    const std::string tile = run.field("edit" + std::to_string(edit), "Tile");
    if (tile != tiles.back()) tiles.push_back(tile);
  }
  const int steps = static_cast<int>(tiles.size()) - 1;
  ASSERT_GE(steps, 150) << "too few of the edits changed the tile";
  RecordProperty("steps", steps);

  const std::string last = "edit" + std::to_string(kEditCount);
  for (int undo = 1; undo <= kMoreThanEnough; ++undo) {
    const std::string dump = "undo" + std::to_string(undo);
    ASSERT_EQ(run.field(dump, "Tile"), tiles[static_cast<std::size_t>(std::max(steps - undo, 0))])
        << dump << " of " << steps << " steps";
    for (const char* untouched : {"BufferTile", "AutoUndoTile", "Clipboard", "FileName"})
      ASSERT_EQ(run.field(dump, untouched), run.field(last, untouched)) << dump << " " << untouched;
  }
  for (int redo = 1; redo <= kMoreThanEnough; ++redo) {
    const std::string dump = "redo" + std::to_string(redo);
    ASSERT_EQ(run.field(dump, "Tile"), tiles[static_cast<std::size_t>(std::min(redo, steps))])
        << dump << " of " << steps << " steps";
  }
}

// The trace paints the cell it stands on at every pass: each key of the run is one step.
TEST(HistoryScripts, ATraceRunIsOneStepAKey) {
  Dumps run;
  run.keys("t<right><right><right>t", "undo0");
  for (int undo = 1; undo <= 4; ++undo) run.keys("<ctrl-z>", "undo" + std::to_string(undo));
  ASSERT_EQ(runHeadless(run.folder.path(), run.script), 0);
  const std::vector<std::string> firstRows = {"[[15,15,15,15,0,", "[[15,15,15,0,", "[[15,15,0,",
                                              "[[15,0,", "[[0,0,"};
  for (std::size_t undo = 0; undo < firstRows.size(); ++undo) {
    const std::string tile = run.field("undo" + std::to_string(undo), "Tile");
    EXPECT_TRUE(tile.starts_with(firstRows[undo])) << undo << " undone: " << tile.substr(0, 40);
  }
}

// F2, F3 and F5 work as before around the history, and F3 and F5 are one step each.
TEST(HistoryScripts, TheBufferAndTheAutoUndoStayAsTheyWere) {
  Dumps run;
  run.keys("<space><f2><right><space>w", "before");
  run.keys("<ctrl-z><ctrl-z><ctrl-z>", "undone");
  run.keys("<f5>", "autoUndo");
  run.keys("<f3>", "unbuffered");
  run.keys("<ctrl-z>", "f3Undone");
  run.keys("<ctrl-z>", "f5Undone");
  run.keys("<ctrl-y>", "f5Redone");
  ASSERT_EQ(runHeadless(run.folder.path(), run.script), 0);
  for (const char* copy : {"BufferTile", "AutoUndoTile"})
    EXPECT_EQ(run.field("undone", copy), run.field("before", copy)) << copy;
  EXPECT_NE(run.field("undone", "Tile"), run.field("before", "Tile"));
  EXPECT_EQ(run.field("autoUndo", "Tile"), run.field("before", "AutoUndoTile"));
  EXPECT_EQ(run.field("unbuffered", "Tile"), run.field("before", "BufferTile"));
  EXPECT_EQ(run.field("f3Undone", "Tile"), run.field("autoUndo", "Tile"));
  EXPECT_EQ(run.field("f5Undone", "Tile"), run.field("undone", "Tile"));
  EXPECT_EQ(run.field("f5Redone", "Tile"), run.field("autoUndo", "Tile"));
}

// An undone new tile takes back the name and the folder of the tile it replaced, so S writes
// the file that tile came from.
TEST(HistoryScripts, AnUndoneNewTileSavesToTheFileOfTheTileBeforeIt) {
  Dumps run;
  std::string sevens;
  for (int row = 0; row < 15; ++row) sevens += "7,7,7,7,7,7,7,7,7,7,7,7,7,7,7\r\n";
  std::filesystem::create_directory(run.folder / "sub");
  run.folder.write("sub/CAVE.TSV", sevens);
  run.keys("<space>ny<ctrl-z>s", "saved");
  ASSERT_EQ(runHeadless(run.folder.path(), run.script, "sub/cave"), 0);
  EXPECT_EQ(run.field("saved", "FileName"), "\"CAVE\"");
  const std::string file = run.folder.read("sub/CAVE.TSV");
  EXPECT_EQ(file.substr(0, file.find('\r')), "15,7,7,7,7,7,7,7,7,7,7,7,7,7,7");
  EXPECT_FALSE(std::filesystem::exists(run.folder / "CAVE.tsv"));
  EXPECT_FALSE(std::filesystem::exists(run.folder / "UNTITLED.tsv"));
}

}  // namespace
}  // namespace qw
