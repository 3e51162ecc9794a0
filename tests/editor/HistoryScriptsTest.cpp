// Undo and redo over whole headless runs, checked in the state dumps. The first key of each
// script answers the splash screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cli/Application.h"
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

// A tile file of one colour, its first cell told apart when given, and cell (3, 2) at -1 when
// asked.
std::string tileFile(int colour, int firstCell = -2, bool negativeCell = false) {
  std::string file;
  for (int row = 0; row < 15; ++row) {
    for (int column = 0; column < 15; ++column) {
      int value = colour;
      if (row == 0 && column == 0 && firstCell != -2) value = firstCell;
      if (negativeCell && row == 2 && column == 3) value = -1;
      file += (column ? "," : "") + std::to_string(value);
    }
    file += "\r\n";
  }
  return file;
}

std::string firstLine(const std::string& file) {
  return file.substr(0, file.find('\r'));
}

struct FileAfter {
  std::string name;
  std::optional<std::string> firstLine;  // none: the file must not exist
};

struct ScriptCase {
  std::string title;
  std::vector<std::pair<std::string, std::string>> files;
  std::string commandLine;
  std::string keys;
  std::vector<std::pair<std::string, std::string>> fields;  // a field of the last dump, its start
  std::vector<FileAfter> filesAfter;
};

const std::string kBricks = tileFile(7);
const std::string kNegative = tileFile(5, -2, true);

void runCase(const ScriptCase& test) {
  SCOPED_TRACE(test.title);
  Dumps run;
  for (const auto& [name, bytes] : test.files) run.folder.write(name, bytes);
  run.keys(test.keys, "end");
  ASSERT_EQ(runHeadless(run.folder.path(), run.script, test.commandLine), 0);
  for (const auto& [name, start] : test.fields) {
    const std::string value = run.field("end", name);
    EXPECT_EQ(value.substr(0, start.size()), start) << name;
  }
  for (const FileAfter& file : test.filesAfter) {
    const bool exists = std::filesystem::exists(run.folder / file.name);
    if (!file.firstLine) {
      EXPECT_FALSE(exists) << file.name;
    } else {
      ASSERT_TRUE(exists) << file.name;
      EXPECT_EQ(firstLine(run.folder.read(file.name)), *file.firstLine) << file.name;
    }
  }
}

// Undo and redo take back changes of the tile only: never a save, never F4's capitals.
TEST(HistoryScripts, WhatUndoAndRedoTakeBackAndWhatTheyLeave) {
  const std::vector<ScriptCase> cases = {
      {"the trace paints the cell after the load; undoing that keeps the name saved as",
       {{"BRICK.tsv", kBricks}},
       "",
       "L<enter>t<right>ANEW<enter>N<ctrl-z>S",
       {{"FileName", "\"NEW\""}},
       {{"BRICK.tsv", firstLine(kBricks)}, {"NEW.tsv", "15,15,7,7,7,7,7,7,7,7,7,7,7,7,7"}}},
      {"in trace mode undo takes back the cells behind the cursor",
       {},
       "",
       "t<right><right><ctrl-z>",
       {{"Tile", "[[15,0,15,0,"}},
       {}},
      {"in trace mode a second undo goes one cell further",
       {},
       "",
       "t<right><right><ctrl-z><ctrl-z>",
       {{"Tile", "[[0,0,15,0,"}},
       {}},
      {"in trace mode redo brings the cells back",
       {},
       "",
       "t<right><right><ctrl-z><ctrl-z><ctrl-y><ctrl-y>",
       {{"Tile", "[[15,15,15,0,"}},
       {}},
      {"a negative cell is 0 before the history starts, so the redo stays",
       {{"NEG.tsv", kNegative}},
       "neg",
       "<bs><ctrl-z><ctrl-y>",
       {{"Tile", "[[0,5,5,"}},
       {}},
      {"undone after S, a tile with a negative cell saves again without a question",
       {{"NEG.tsv", kNegative}},
       "neg",
       "S<ctrl-z><space>S",
       {},
       {{"NEG.tsv", "15,5,5,5,5,5,5,5,5,5,5,5,5,5,5"}}},
      {"undo after A keeps the name A gave a tile with a negative cell",
       {{"NEG.tsv", kNegative}},
       "neg",
       "AFOO<enter>N<ctrl-z>",
       {{"FileName", "\"FOO\""}},
       {}},
      {"F4's capitals leave S writing the file loaded",
       {{"v1.2.tsv", kBricks}},
       "",
       "L<enter><space><f4>xS",
       {{"FileName", "\"V1\""}},
       {{"v1.2.tsv", "15,7,7,7,7,7,7,7,7,7,7,7,7,7,7"}, {"V1.tsv", std::nullopt}}},
      {"S after a redone load writes unasked over the program's own save of that file",
       {{"BRICK.tsv", kBricks}},
       "",
       "L<enter><space>S<ctrl-z><ctrl-z><ctrl-y>S",
       {{"FileName", "\"BRICK\""}},
       {{"BRICK.tsv", firstLine(kBricks)}}},
      {"an undone load takes back its name with the tile before it",
       {{"BRICK.tsv", kBricks}},
       "",
       "<space>L<enter><ctrl-z>",
       {{"FileName", "\"UNTITLED\""}, {"Tile", "[[15,0,"}},
       {}},
  };
  for (const ScriptCase& test : cases) runCase(test);
}

// A tile loaded with a negative cell is the tile its file holds as the screen shows it: L
// finds no unsaved changes to ask about.
TEST(HistoryScripts, ANegativeCellJustLoadedIsNoUnsavedChange) {
  const std::vector<ScriptCase> cases = {
      {"from the command line",
       {{"AAA.tsv", kBricks}, {"NEG.tsv", kNegative}},
       "neg",
       "L<enter>",
       {{"FileName", "\"AAA\""}},
       {}},
      {"by L",
       {{"AAA.tsv", kNegative}, {"BBB.tsv", kBricks}},
       "",
       "L<enter>L<down><enter>",
       {{"FileName", "\"BBB\""}},
       {}},
  };
  for (const ScriptCase& test : cases) runCase(test);
}

}  // namespace
}  // namespace qw
