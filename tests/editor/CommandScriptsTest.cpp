// Whole runs of the program over a folder, driven by key scripts: each command from its key,
// checked in the state dump and in the screenshots. The first key of each script answers the
// splash screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/Application.h"
#include "platform/VectorFont.h"
#include "support/FailingShot.h"
#include "support/GoldenScreen.h"
#include "support/IndexedPng.h"
#include "support/StateDump.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::gridField;
using testing::IndexedPicture;
using testing::numberField;
using testing::TempFolder;

struct ScriptRun {
  TempFolder folder;
  int status = -1;

  explicit ScriptRun(const std::string& script) { status = runHeadless(folder.path(), script); }
  std::string state(const std::string& name) const { return folder.read(name); }
  IndexedPicture shot(const std::string& name) const {
    return testing::readIndexedPng(folder / name);
  }
};

// Every pixel of a region of the shot against a reference screen.
void expectRegion(const IndexedPicture& shot, const Screen& expected, int x1, int y1, int x2,
                  int y2) {
  ASSERT_EQ(shot.width, 320);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      ASSERT_EQ(shot.at(x, y), expected.readPixel(x, y)) << "at " << x << "," << y;
    }
  }
}

struct TransformScript {
  std::string keys;  // after the splash key; the first SPACE marks cell (0, 0) in colour 15
  int markedX, markedY;
};

void PrintTo(const TransformScript& transform, std::ostream* out) {
  *out << transform.keys;
}

class TransformScripts : public ::testing::TestWithParam<TransformScript> {};

TEST_P(TransformScripts, MoveTheMarkedCell) {
  const TransformScript transform = GetParam();
  ScriptRun run("x<space>" + transform.keys + "<state:s.json>");
  ASSERT_EQ(run.status, 0);
  const auto tile = gridField(run.state("s.json"), "Tile");
  ASSERT_EQ(tile.size(), 15u);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) {
      const bool marked = x == transform.markedX && y == transform.markedY;
      EXPECT_EQ(tile[y][x], marked ? 15 : 0) << transform.keys << " " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TransformScripts,
    ::testing::Values(TransformScript{"<lt>", 14, 0}, TransformScript{",", 0, 14},
                      TransformScript{"<gt>", 14, 0}, TransformScript{"<gt><gt>", 14, 14},
                      TransformScript{"..", 2, 0}, TransformScript{"///", 0, 3},
                      TransformScript{"<lt><f5>", 0, 0}, TransformScript{"<lt>.<f5>", 0, 0}));

TEST(ColourScripts, StepsClampsAndReplace) {
  // W three times, Q once: every cell 2; + on the cursor cell; F replaces the 3 by CurCol 15.
  ScriptRun run("xWWWq+<state:a.json>f<state:b.json><right>_<state:c.json>");
  ASSERT_EQ(run.status, 0);
  const auto a = gridField(run.state("a.json"), "Tile");
  EXPECT_EQ(a[0][0], 3);
  EXPECT_EQ(a[0][1], 2);
  EXPECT_EQ(a[14][14], 2);
  const auto autoUndo = gridField(run.state("a.json"), "AutoUndoTile");
  EXPECT_EQ(autoUndo[0][0], 2);  // the snapshot of "+"
  const auto b = gridField(run.state("b.json"), "Tile");
  EXPECT_EQ(b[0][0], 15);
  EXPECT_EQ(b[0][1], 2);
  const auto c = gridField(run.state("c.json"), "Tile");
  EXPECT_EQ(c[0][1], 1);
}

TEST(ColourScripts, StaggerFillFollowsTheCursorColumn) {
  ScriptRun run("xo<state:a.json><right>o<state:b.json>");
  ASSERT_EQ(run.status, 0);
  const auto a = gridField(run.state("a.json"), "Tile");
  const auto b = gridField(run.state("b.json"), "Tile");
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) {
      EXPECT_EQ(a[y][x], (x + y) % 2 == 0 ? 15 : 0) << x << "," << y;
      EXPECT_EQ(b[y][x], 15) << x << "," << y;  // the other half, from the cell (1, 0)
    }
  }
}

TEST(ClipboardScripts, CopyAndPasteClipped) {
  // Mark (0, 0) and (1, 1), copy the 2 x 2 block at the cursor, paste it at (14, 14).
  std::string script = "x<space><right><down><space><up><left>";
  script += "<f6><right><down><down><up><enter><state:a.json>";
  for (int i = 0; i < 14; ++i) script += "<right><down>";
  script += "<f7><state:b.json>";
  ScriptRun run(script);
  ASSERT_EQ(run.status, 0);
  const std::string a = run.state("a.json");
  EXPECT_EQ(numberField(a, "ClipW"), 1);
  EXPECT_EQ(numberField(a, "ClipH"), 1);
  const auto clipboard = gridField(a, "Clipboard");
  ASSERT_EQ(clipboard.size(), 2u);
  EXPECT_EQ(clipboard[0], (std::vector<double>{15, 0}));
  EXPECT_EQ(clipboard[1], (std::vector<double>{0, 15}));
  const auto tile = gridField(run.state("b.json"), "Tile");
  EXPECT_EQ(tile[14][14], 15);
  EXPECT_EQ(tile[0][0], 15);
  EXPECT_EQ(tile[1][1], 15);
}

TEST(ClipboardScripts, CutWithTheBackColourFromTheOptions) {
  // Options from the splash's F8: cut, back colour 2.
  ScriptRun run("<f8><right><down><down><right><right><esc><f6><right><enter><state:a.json>");
  ASSERT_EQ(run.status, 0);
  const std::string a = run.state("a.json");
  EXPECT_EQ(numberField(a, "CutMode"), 1);
  EXPECT_EQ(numberField(a, "PasteBackCol"), 2);
  const auto tile = gridField(a, "Tile");
  EXPECT_EQ(tile[0][0], 2);
  EXPECT_EQ(tile[0][1], 2);
  EXPECT_EQ(tile[0][2], 0);
}

TEST(PickerScripts, TheBoxAndTheChosenColour) {
  ScriptRun run("x<tab><up><right><shot:p.png><enter><state:a.json><tab><left>b<state:b.json>");
  ASSERT_EQ(run.status, 0);
  const auto shot = run.shot("p.png");
  // The box on (5, 180), colour 253; the start cell's box erased to the line colour.
  for (int i = 0; i <= 5; ++i) {
    EXPECT_EQ(shot.at(5 + i, 180), 4);
    EXPECT_EQ(shot.at(5 + i, 185), 4);
    EXPECT_EQ(shot.at(5, 180 + i), 4);
    EXPECT_EQ(shot.at(10, 180 + i), 4);
  }
  EXPECT_EQ(shot.at(0, 160), 21);
  EXPECT_EQ(shot.at(0, 180), 21);
  EXPECT_EQ(shot.at(6, 181), 253);
  const std::string a = run.state("a.json");
  EXPECT_EQ(numberField(a, "CurCol"), 253);
  EXPECT_EQ(numberField(a, "PickerX"), 5);
  EXPECT_EQ(numberField(a, "PickerY"), 180);
  const std::string b = run.state("b.json");
  EXPECT_EQ(numberField(b, "BackgroundCol"), 252);
  EXPECT_EQ(numberField(b, "CurCol"), 253);
  testing::keepShotOnFailure(run.folder.path(), "p.png");
}

// The marker on the paste mode's row, the mode changed: the page as the golden file shows it.
TEST(OptionsScripts, RowsAndMarkerOnThePage) {
  ScriptRun run("x<f8><down><right><shot:o.png><esc><state:a.json>");
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(testing::matchesGolden("options-paste-mode", run.folder / "o.png"));
  EXPECT_EQ(numberField(run.state("a.json"), "PasteMode"), 1);
}

TEST(TestViewScripts, TilingAndNumberPanel) {
  // Cell (0, 0) set to 15, cell (1, 0) raised to 1 by + (cursor moved right).
  ScriptRun run("x<space><right>+<f4><shot:t.png><enter><shot:n.png>q<state:a.json>");
  ASSERT_EQ(run.status, 0);
  const auto tiling = run.shot("t.png");
  for (int row = 0; row < 13; ++row) {
    for (int column = 0; column < 21; ++column) {
      const int x = 15 * column;
      const int y = 15 * row;
      const bool besideTheTexts = row == 0 || row == 1 || row == 12;
      if (besideTheTexts && x < 90) continue;  // the texts cover these copies in part
      EXPECT_EQ(tiling.at(x, y), 15) << x << "," << y;
      EXPECT_EQ(tiling.at(x + 1, y), 1) << x << "," << y;
      EXPECT_EQ(tiling.at(x + 2, y + 2), 0) << x << "," << y;
    }
  }
  // "TESTTILE" and the file name in colour 30, their first glyphs at x 17.
  Screen texts;
  drawText(texts, "testtile", 10, 10, 30, 7);
  drawText(texts, "UNTITLED", 10, 180, 30, 7);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (texts.readPixel(x, y) == 30) {
        EXPECT_EQ(tiling.at(x, y), 30) << x << "," << y;
      }
    }
  }
  for (int y = 8; y < 190; ++y) EXPECT_NE(tiling.at(16, y), 30) << y;
  for (int y = 0; y < 200; ++y) EXPECT_EQ(tiling.at(315, y), 0) << y;
  for (int x = 0; x < 320; ++x) EXPECT_EQ(tiling.at(x, 195), 0) << x;

  const auto panel = run.shot("n.png");
  Screen expected;
  std::string zeros;
  for (int x = 0; x < 15; ++x) zeros += " 0  ";
  drawText(expected, " 15  1  " + zeros.substr(8), 1, 30, 15, 5);
  for (int y = 1; y < 15; ++y) drawText(expected, zeros, 1, 30 + 8 * y, 15, 5);
  expectRegion(panel, expected, 10, 25, 310, 155);
  // The digits start at x 11; the rows stand at y 30, 38, ... 142.
  EXPECT_EQ(panel.at(10, 30), 0);
  bool inkInLastRow = false;
  for (int x = 11; x < 31; ++x) inkInLastRow |= panel.at(x, 142) == 15 || panel.at(x, 143) == 15;
  EXPECT_TRUE(inkInLastRow);

  const std::string a = run.state("a.json");
  EXPECT_EQ(numberField(a, "CurX"), 2);
  testing::keepShotOnFailure(run.folder.path(), "n.png");
}

TEST(NewTileScripts, NoThenYes) {
  ScriptRun run("x<space><f2>n<esc>q<shot:p.png>n<state:a.json><right>ny<state:b.json>");
  ASSERT_EQ(run.status, 0);
  const auto prompt = run.shot("p.png");
  Screen expected;
  drawText(expected, "ARE YOU SURE (Y/N)", 60, 120, 15, 7);
  expectRegion(prompt, expected, 60, 118, 200, 128);
  const std::string a = run.state("a.json");
  EXPECT_EQ(gridField(a, "Tile")[0][0], 15);
  const std::string b = run.state("b.json");
  EXPECT_EQ(gridField(b, "Tile")[0][0], 0);
  EXPECT_EQ(gridField(b, "BufferTile")[0][0], 15);
  EXPECT_EQ(numberField(b, "CurX"), 1);
  EXPECT_NE(b.find("\"FileName\": \"UNTITLED\""), std::string::npos);
  testing::keepShotOnFailure(run.folder.path(), "p.png");
}

TEST(BossScripts, TwoMessagesThenTheSameScreen) {
  ScriptRun run("x<space><shot:a.png>y<shot:m.png><idle:1><shot:n.png><idle:1><shot:b.png>");
  ASSERT_EQ(run.status, 0);
  const auto before = run.shot("a.png");
  const auto after = run.shot("b.png");
  // Only the key readout (SPACE before, Y after) may differ.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (x <= 50 && y >= 90 && y <= 120) continue;
      ASSERT_EQ(after.at(x, y), before.at(x, y)) << x << "," << y;
    }
  }
  Screen first;
  drawText(first, "Who is the boss of you?", 65, 120, 4, 7);
  expectRegion(run.shot("m.png"), first, 60, 118, 250, 128);
  Screen second;
  drawText(second, "ME!  I am the boss of you!", 55, 120, 4, 7);
  expectRegion(run.shot("n.png"), second, 60, 118, 250, 128);
}

}  // namespace
}  // namespace qw
