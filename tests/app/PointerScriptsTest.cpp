// The pointer over whole headless runs: what a click or a drag does is checked against the
// same edit made by keys, in the state dumps. The first key or click of each script answers
// the splash screen; every run ends with F9, so both leave the same last key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Application.h"
#include "support/StateDump.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::gridField;
using testing::numberField;
using testing::TempFolder;
using testing::textField;

// The state at the end of a run of the script.
std::string finalState(const std::string& script, const TempFolder& folder = TempFolder()) {
  // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT. A default
  // folder lives until the caller's full expression ends, so the read still finds the dump. Runs
  // that share a folder overwrite the same end.json, so its text is returned at once.
  EXPECT_EQ(runHeadless(folder.path(), script + "<f9><state:end.json>"), 0) << script;
  return folder.read("end.json");
}

// A space inside keys is itself a key: "<right> " moves, then sets the cell. Zero times gives an
// empty string.
std::string repeated(const std::string& keys, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += keys;
  return all;
}

// Two scripts that must end in the same dump. Neither holds the closing F9 or the state token,
// which finalState adds to both.
struct SameEdit {
  const char* what;
  std::string byPointer;
  std::string byKeys;
};

// Cell (i, j) of the grid has its inside at (86 + 5i .. 89 + 5i, 11 + 5j .. 14 + 5j); the strip's
// cell in column c of row r shows colour 63r + c at (5c + 1, 161 + 5r).
TEST(PointerScripts, GiveTheStateOfTheSameEditByKeys) {
  // For example, (97,22) is cell ((97-86)/5, (22-11)/5) = (2,2), hence two rights and two downs.
  // (95,20) lies on the lines just before that cell's inside and counts as the same cell. On the
  // strip, (51,166) is column 10 of row 1, colour 73, and (75,160) is on the lines before colour
  // 15, the drawing colour at the start.
  const std::vector<SameEdit> table = {
      {"a click sets the cell as SPACE does", "x<click:97,22>", "x<right><right><down><down> "},
      {"a click on the lines before a cell's inside is on that cell", "x<click:95,20>",
       "x<right><right><down><down> "},
      {"a drag draws a line as the cursor and SPACE would", "x<drag:96,21;113,21;113,38>",
       "x<right><right><down><down> " + repeated("<right> ", 3) + repeated("<down> ", 3)},
      {"a right click takes the cell's colour as D does", "x<click:86,11><rclick:86,11>", "x d"},
      {"a right click moves the cursor, then takes", "x<click:86,11><rclick:130,60>",
       "x " + repeated("<right>", 9) + repeated("<down>", 10) + "d"},
      {"a left click on the strip picks the drawing colour as Enter", "x<click:51,166>",
       "x<tab><down>" + repeated("<right>", 10) + "<enter>"},
      {"a right click on the strip picks the background colour as B", "x<rclick:51,166>",
       "x<tab><down>" + repeated("<right>", 10) + "b"},
      {"the short row under the strip", "x<click:16,183>", "x<tab><up><left><enter>"},
      {"the drawing colour picked as the background moves it on", "x<rclick:75,160>",
       "x<tab>" + repeated("<right>", 15) + "b"},
      {"a click in the colour picker picks as Enter", "x<tab><click:51,166>",
       "x<tab><down>" + repeated("<right>", 10) + "<enter>"},
      {"a right click in the colour picker picks as B", "x<tab><rclick:51,166>",
       "x<tab><down>" + repeated("<right>", 10) + "b"},
      {"a click elsewhere in the colour picker does nothing", "x<tab><click:100,50><esc>",
       "x<tab><esc>"},
      {"a click on the splash screen is its key", "<click:10,10> ", "x "},
      {"a click turns a help page", "<f1><click:1,1><click:1,1><click:1,1> ", "<f1>aaa "},
      {"a click on the preview does nothing", "x<click:205,65>", "x"},
      {"a click on a thumbnail does nothing", "x<f2><click:255,65>", "x<f2>"},
      {"a click on a Y/N question does nothing", "x<esc><click:100,100>n", "x<esc>n"},
      {"a drag that starts off the grid draws nothing", "x<drag:40,40;100,40;100,60>", "x"},
  };
  for (const SameEdit& edit : table)
    EXPECT_EQ(finalState(edit.byPointer), finalState(edit.byKeys)) << edit.what;
}

// Each drag names only a few far-apart points, so the cells between them have to be filled in. The
// whole tile is compared, so a cell too many fails as well as one too few.
TEST(PointerScripts, AFastDragSetsEveryCellItPasses) {
  struct Drag {
    const char* what;
    std::string drag;
    std::vector<std::pair<int, int>> cells;  // (column, row) from 0
  };
  // y = 47 falls in row (47-11)/5 = 7, and (159,84) in the last cell, (14,14).
  std::vector<std::pair<int, int>> row7;
  std::vector<std::pair<int, int>> diagonal;
  for (int i = 0; i < 15; ++i) {
    row7.emplace_back(i, 7);
    diagonal.emplace_back(i, i);
  }
  // The second drag leaves on the left after column 0 and sets the rest of the row on its way back
  // to the right. The steep one runs from (0,0) to (1,14) with one cell per row, changing column
  // at the halfway row, 7.
  const std::vector<Drag> table = {
      {"across the grid in one move", "x<drag:86,47;159,47>", row7},
      {"from beyond one edge to beyond the other", "x<drag:86,47;10,47;300,47>", row7},
      {"corner to corner", "x<drag:86,11;159,84>", diagonal},
      {"a steep line",
       "x<drag:86,11;91,84>",
       {{0, 0},
        {0, 1},
        {0, 2},
        {0, 3},
        {0, 4},
        {0, 5},
        {0, 6},
        {1, 7},
        {1, 8},
        {1, 9},
        {1, 10},
        {1, 11},
        {1, 12},
        {1, 13},
        {1, 14}}},
  };
  for (const Drag& drag : table) {
    const auto tile = gridField(finalState(drag.drag), "Tile");
    std::vector<std::vector<double>> expected(15, std::vector<double>(15, 0));
    // The pairs are (column, row) but the grid is indexed by row first. Cells not listed keep the
    // new tile's 0.
    for (const auto& [column, row] : drag.cells) expected[row][column] = 15;
    EXPECT_EQ(tile, expected) << drag.what;
  }
}

// One undo must take back all 15 cells of the drag and stop there, leaving the click made before
// it. Redo must give the same whole dump, not just the same tile.
TEST(PointerScripts, ADragIsOneStepOfTheHistory) {
  const std::string drawn = finalState("x<click:86,11><drag:86,47;159,47>");
  EXPECT_EQ(finalState("x<click:86,11><drag:86,47;159,47><ctrl-z><ctrl-y>"), drawn);
  const auto undone = gridField(finalState("x<click:86,11><drag:86,47;159,47><ctrl-z>"), "Tile");
  std::vector<std::vector<double>> firstClick(15, std::vector<double>(15, 0));
  firstClick[0][0] = 15;
  EXPECT_EQ(undone, firstClick);
}

// The colour starts at 15 and wraps modulo 256: 15 - 16 gives 255, and 15 + 255 gives 14, which
// two more steps bring to 16.
TEST(PointerScripts, TheWheelStepsTheDrawingColourRound) {
  const std::vector<std::pair<std::string, double>> table = {
      {"x<wheel:+1>", 16},
      {"x<wheel:-1>", 14},
      {"x<wheel:-15>", 0},
      {"x<wheel:-16>", 255},
      {"x<wheel:+240><wheel:+1>", 0},
      {"x<wheel:+255><wheel:+2>", 16},
  };
  for (const auto& [script, colour] : table)
    EXPECT_EQ(numberField(finalState(script), "CurCol"), colour) << script;
}

TEST(PointerScripts, AClickOnAFileNameChoosesItAsEnter) {
  TempFolder folder;
  std::string tile;
  for (int row = 0; row < 15; ++row) tile += "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n";
  // A is blank like a new tile, while B and C hold the same tile, so only the file name in the
  // dump tells those two apart.
  folder.write("A.TSV", repeated("0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n", 15));
  folder.write("B.TSV", tile);
  folder.write("C.TSV", tile);
  // The window's rows are text rows 11 to 15, the names in columns 12 to 23; the middle row
  // holds the selection, the first name at the start.
  const std::vector<SameEdit> table = {
      {"the row under the selection", "xl<click:100,107>", "xl<down><enter>"},
      {"the selection's row", "xl<click:95,99>", "xl<enter>"},
      {"the last column of the field", "xl<down><click:183,107>", "xl<down><down><enter>"},
      {"a blank row does nothing", "xl<click:100,91><esc>", "xl<esc>"},
      {"beside the field does nothing", "xl<click:190,107><esc>", "xl<esc>"},
  };
  // Both runs load from the one folder. Each call returns its own text, so it does not matter
  // which runs first.
  for (const SameEdit& edit : table)
    EXPECT_EQ(finalState(edit.byPointer, folder), finalState(edit.byKeys, folder)) << edit.what;
}

TEST(PointerScripts, AClickIsTheKeyOfAFailureReport) {
  TempFolder folder;
  // One row of three values is too short for a tile, so the load fails and its report waits for a
  // key.
  folder.write("SHORT.TSV", "1,2,3\r\n");
  EXPECT_EQ(finalState("xl<enter><click:5,5>", folder), finalState("xl<enter>a", folder));
  // Had the click not closed the report, F9 would have gone to it instead of the editor. The dump
  // read here is from whichever run came last; the check above requires both to be equal.
  EXPECT_EQ(textField(folder.read("end.json"), "LastKey"), "\\u0000C") << "F9 in the editor";
}

TEST(PointerScripts, AClickOnTheCreditsEndsTheRun) {
  TempFolder folder;
  // The state token comes after the click, so a missing after.json shows that the run ended on the
  // credits. finalState would not do here, as it needs a dump.
  EXPECT_EQ(runHeadless(folder.path(), "x<esc>y<click:5,5><state:after.json>"), 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "after.json"));
}

// Valid positions run from (0,0) to (319,199), and every point of a drag counts: its first may be
// good and its second not. A drag needs two points, and the wheel a sign and a count from 1 to
// 255.
TEST(PointerScripts, PositionsOffTheScreenAreScriptErrors) {
  for (const char* token :
       {"<click:320,0>", "<click:0,200>", "<rclick:-1,5>", "<click:5>", "<drag:319,199;320,199>",
        "<drag:10,10>", "<wheel:0>", "<wheel:+0>", "<wheel:2>", "<wheel:+256>"}) {
    // A new folder for each token, so that a dump left by one cannot be taken for another's.
    TempFolder folder;
    EXPECT_EQ(runHeadless(folder.path(), std::string("x") + token + "<state:s.json>"), 2) << token;
    EXPECT_FALSE(std::filesystem::exists(folder / "s.json")) << token;
  }
}

}  // namespace
}  // namespace qw
