// The quilt screen driven in-process with queued keys, and over whole headless runs for the
// pointer and the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/Application.h"
#include "files/QuiltFile.h"
#include "files/TileFile.h"
#include "screens/QuiltScreen.h"
#include "support/CapturedErrors.h"
#include "support/EditorHarness.h"
#include "support/PngReadBack.h"
#include "support/ScreenChecks.h"
#include "support/StateDump.h"

namespace qw {
namespace {

using testing::CapturedErrors;
using testing::EditorHarness;
using testing::TempFolder;

const std::string kEnter(1, keys::kEnter);
const std::string kEscape(1, keys::kEscape);
const std::string kBackspace(1, keys::kBackspace);
const std::string kTab(1, keys::kTab);

TileGrid solidTile(float colour) {
  TileGrid tile;
  tile.fill(colour);
  return tile;
}

// A folder with A.tsv (colour 40) and B.tsv (colour 50), the editor started on A.
struct QuiltHarness : EditorHarness {
  explicit QuiltHarness(std::string commandLine = "A") : EditorHarness(std::move(commandLine)) {
    folder.write("A.tsv", tileFileText(solidTile(40)));
    folder.write("B.tsv", tileFileText(solidTile(50)));
    start();
  }
  // Alt+Q with the keys its screen takes; the keys must leave it.
  void inQuilt(std::initializer_list<std::string> keys) {
    queue(keys);
    press(keys::kQuilt);
  }
  // The same, stopped while the quilt screen waits for a further key: its picture stays.
  void stayInQuilt(std::initializer_list<std::string> keys) {
    queue(keys);
    EXPECT_THROW(press(keys::kQuilt), ProgramExit);
  }
  const Quilt& quilt() { return editor.quilt->quilt; }
  // The colour at a pixel of the cell that shows at (column, row) of the view.
  int shown(int column, int row, int x = 7, int y = 7) {
    return screen().readPixel(column * quiltLayout::kCellPixels + x,
                              row * quiltLayout::kCellPixels + y);
  }
};

TEST(QuiltScreen, PutsTakesEmptiesAndPlacesCellsWithTheEditorsKeys) {
  QuiltHarness harness;
  harness.inQuilt({" ", keys::kRight, kTab,         keys::kRight, kEnter,      " ",
                   ">", ">",          keys::kRight, "D",          keys::kLeft, keys::kLeft,
                   "D", keys::kRight, keys::kRight, " ",          "<",         keys::kRight,
                   " ", kBackspace,   kEscape});
  const Quilt& quilt = harness.quilt();
  EXPECT_EQ(quilt.cell(0, 0), (QuiltCell{"A.tsv", {}}));
  EXPECT_EQ(quilt.cell(1, 0), (QuiltCell{"B.tsv", {2, false}}));
  EXPECT_EQ(quilt.cell(2, 0), (QuiltCell{"A.tsv", {0, true}}));  // D on the empty cell kept A
  EXPECT_TRUE(quilt.cell(3, 0).empty());
  EXPECT_EQ(harness.state().FileName, "A");  // the editor's tile is as it was
  // Back on the editor screen; Alt+Q finds the quilt as it was left, cursor and all.
  harness.stayInQuilt({});
  EXPECT_EQ(harness.editor.quilt->cursorX, 3);
  EXPECT_EQ(harness.shown(1, 0), 50);
}

TEST(QuiltScreen, ShowsTheEditorsTileWithItsUnsavedChangesAndMarksMissingTiles) {
  QuiltHarness harness;
  harness.folder.write("MAP.quilt",
                       "quiltworks quilt 1\r\nsize 3 1\r\ncell 0 0 r0 a.TSV\r\n"
                       "cell 1 0 r0 GONE.tsv\r\ncell 2 0 r90 B.tsv\r\nend\r\n");
  harness.state().Tile(0, 0) = 7;  // unsaved
  harness.inQuilt({"L", kEnter, kEscape});
  ASSERT_EQ(harness.editor.quilt->fileName, "MAP.quilt");
  harness.stayInQuilt({keys::kRight, keys::kRight});  // the cursor off the cells looked at
  EXPECT_EQ(harness.shown(0, 0, 0, 0), 7);
  EXPECT_EQ(harness.shown(0, 0, 1, 0), 40);
  EXPECT_EQ(harness.shown(1, 0, 0, 0), 12);  // the placeholder's frame and cross
  EXPECT_EQ(harness.shown(1, 0, 7, 7), 12);
  EXPECT_EQ(harness.shown(1, 0, 7, 2), 0);
  EXPECT_EQ(harness.shown(2, 0), 50);
  EXPECT_EQ(harness.quilt().cell(1, 0).tile, "GONE.tsv");
}

// Cells are drawn a row at a time: every cell whole, with its placement, and nothing beside the
// last column or under the last row.
TEST(QuiltScreen, TheViewShowsEveryCellAsPlacedAndNothingBesideIt) {
  QuiltHarness harness;
  TileGrid corner = solidTile(50);
  corner(0, 0) = 9;
  harness.folder.write("B.tsv", tileFileText(corner));
  std::string text = "quiltworks quilt 1\r\nsize 21 12\r\n";
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 21; ++x)
      text += "cell " + std::to_string(x) + " " + std::to_string(y) + (x % 2 ? " r90" : " m0") +
              " B.tsv\r\n";
  }
  harness.folder.write("MAP.quilt", text + "end\r\n");
  harness.inQuilt({"L", kEnter, kEscape});
  harness.stayInQuilt({});
  using quiltLayout::kCellPixels;
  for (int row = 0; row < quiltLayout::kViewRows; ++row) {
    for (int column = 0; column < quiltLayout::kViewColumns; ++column) {
      // m0 puts the tile's corner at the top right, r90 at the top right too; the cursor's
      // box covers the edges of the first cell.
      if (column > 0 || row > 0) {
        EXPECT_EQ(harness.shown(column, row, 14, 0), 9) << column << "," << row;
      }
      EXPECT_EQ(harness.shown(column, row, 13, 1), 50) << column << "," << row;
      EXPECT_EQ(harness.shown(column, row, 1, 13), 50) << column << "," << row;
    }
  }
  for (int y = 0; y < quiltLayout::kViewRows * kCellPixels; ++y) {
    for (int x = quiltLayout::kViewColumns * kCellPixels; x < Screen::kWidth; ++x)
      ASSERT_EQ(harness.screen().readPixel(x, y), 0) << x << "," << y;
  }
}

// A tile in 10,000 cells: a change made in the editor is in every copy of the quilt's first
// picture.
TEST(QuiltScreen, AChangeOfATileInTenThousandCellsShowsInEveryCopyAtOnce) {
  QuiltHarness harness;
  std::string text = "quiltworks quilt 1\r\nsize 100 100\r\n";
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x)
      text += "cell " + std::to_string(x) + " " + std::to_string(y) + " r0 A.tsv\r\n";
  }
  harness.folder.write("MAP.quilt", text + "end\r\n");
  harness.inQuilt({"L", kEnter, kEscape});
  ASSERT_EQ(harness.editor.quilt->fileName, "MAP.quilt");
  harness.press("W");  // every colour of the tile one up: 40 becomes 41
  ASSERT_EQ(harness.state().Tile(7, 7), 41);
  harness.stayInQuilt({});
  for (int row = 0; row < quiltLayout::kViewRows; ++row) {
    for (int column = 0; column < quiltLayout::kViewColumns; ++column)
      EXPECT_EQ(harness.shown(column, row), 41) << column << "," << row;
  }
}

TEST(QuiltScreen, AQuiltSavedWithAMissingTileKeepsItsName) {
  QuiltHarness harness;
  const std::string text = "quiltworks quilt 1\r\nsize 2 1\r\ncell 1 0 m180 GONE.tsv\r\nend\r\n";
  harness.folder.write("MAP.quilt", text);
  harness.inQuilt({"L", kEnter, " ", "S", kEscape});
  EXPECT_EQ(harness.folder.read("MAP.quilt"),
            "quiltworks quilt 1\r\nsize 2 1\r\ncell 0 0 r0 A.tsv\r\ncell 1 0 m180 GONE.tsv\r\n"
            "end\r\n");
  EXPECT_FALSE(harness.editor.quilt->hasUnsavedChanges());
}

TEST(QuiltScreen, AMissingTileTakenWithDIsPutNowhereElse) {
  QuiltHarness harness;
  harness.folder.write("MAP.quilt",
                       "quiltworks quilt 1\r\nsize 2 1\r\ncell 0 0 r0 GONE.tsv\r\nend\r\n");
  harness.inQuilt({"L", kEnter, "D", keys::kRight, " ", kEscape});
  EXPECT_EQ(harness.editor.quilt->current.tile, "GONE.tsv");
  EXPECT_TRUE(harness.quilt().cell(1, 0).empty());
}

// The write fails at the file: the report's key goes back to the editor, the file and the
// quilt's unsaved changes as they were.
TEST(QuiltScreen, ASaveThatFailsAtTheFileIsReportedAndLosesNothing) {
  QuiltHarness harness;
  harness.folder.write("RO.quilt", "read only");
  std::filesystem::permissions(harness.folder / "RO.quilt", std::filesystem::perms(0444));
  CapturedErrors errors;
  harness.inQuilt({" ", "A", "R", "O", kEnter, "Y", "x"});
  EXPECT_NE(errors.take().find("RO.quilt"), std::string::npos);
  EXPECT_EQ(harness.folder.read("RO.quilt"), "read only");
  EXPECT_TRUE(harness.editor.quilt->hasUnsavedChanges());
  EXPECT_TRUE(harness.editor.quilt->fileName.empty());
  EXPECT_EQ(harness.quilt().cell(0, 0).tile, "A.tsv");
  EXPECT_EQ(harness.state().FileName, "A");
}

TEST(QuiltScreen, AnUntitledTileIsSavedAsADoesBeforeACellNamesIt) {
  EditorHarness harness;
  harness.start();
  harness.state().Tile(3, 3) = 9;
  harness.queue({" ", "R", "O", "C", "K", kEnter, "N", kEscape});
  harness.press(keys::kQuilt);
  EXPECT_EQ(harness.editor.quilt->quilt.cell(0, 0).tile, "ROCK.tsv");
  TileGrid read;
  Files files(harness.folder.path());
  readTileFile(files, "ROCK.tsv", read);
  EXPECT_EQ(read, harness.state().Tile);
  EXPECT_FALSE(harness.editor.tileHasUnsavedChanges());

  // Escape at the name leaves the cell empty, and nothing is written.
  EditorHarness declined;
  declined.start();
  declined.queue({" ", kEscape, kEscape});
  declined.press(keys::kQuilt);
  EXPECT_TRUE(declined.editor.quilt->quilt.cell(0, 0).empty());
  EXPECT_TRUE(declined.platform.files.listFiles("*.tsv").empty());
}

TEST(QuiltScreen, EnterOpensTheCellsTileAskingFirstAboutUnsavedChanges) {
  QuiltHarness harness;
  harness.state().Tile(0, 0) = 7;
  // B in the first cell; N at the question stays in the quilt, Y opens B.
  harness.inQuilt({kTab, keys::kRight, kEnter, " ", kEnter, "N", keys::kRight, kEnter, keys::kLeft,
                   kEnter, "Y"});
  EXPECT_EQ(harness.state().FileName, "B");
  EXPECT_EQ(harness.state().Tile, solidTile(50));
  EXPECT_FALSE(harness.editor.tileHasUnsavedChanges());
  EXPECT_EQ(harness.editor.quilt->cursorX, 0);
  // Alt+Q goes back; ENTER on the editor's own tile only leaves, with its changes.
  harness.state().Tile(1, 1) = 3;
  harness.inQuilt({kEnter});
  EXPECT_EQ(harness.state().Tile(1, 1), 3);
}

TEST(QuiltScreen, SaveAsksBeforeWritingOverAnotherFileOrItsOwnChangedOnDisk) {
  QuiltHarness harness;
  harness.folder.write("MAP.quilt", "not mine");
  harness.inQuilt({" ", "S", "M", "A", "P", kEnter, "N", kEscape});
  EXPECT_EQ(harness.folder.read("MAP.quilt"), "not mine");
  EXPECT_TRUE(harness.editor.quilt->fileName.empty());
  harness.inQuilt({"A", "M", "A", "P", kEnter, "Y", kEscape});
  EXPECT_EQ(harness.editor.quilt->fileName, "MAP.quilt");
  const std::string saved = harness.folder.read("MAP.quilt");
  EXPECT_NE(saved.find("cell 0 0 r0 A.tsv"), std::string::npos);

  harness.folder.write("MAP.quilt", "changed on disk, longer than before it was");
  harness.inQuilt({keys::kRight, " ", "S", "N", kEscape});
  EXPECT_EQ(harness.folder.read("MAP.quilt"), "changed on disk, longer than before it was");
  EXPECT_TRUE(harness.editor.quilt->hasUnsavedChanges());
  harness.inQuilt({"S", "Y", kEscape});
  EXPECT_NE(harness.folder.read("MAP.quilt").find("cell 1 0 r0 A.tsv"), std::string::npos);
  EXPECT_FALSE(harness.editor.quilt->hasUnsavedChanges());
  // Unchanged on disk since, S writes at once.
  harness.inQuilt({keys::kRight, " ", "S", kEscape});
  EXPECT_NE(harness.folder.read("MAP.quilt").find("cell 2 0 r0 A.tsv"), std::string::npos);
}

TEST(QuiltScreen, LoadAndNewAskBeforeGivingUpUnsavedChanges) {
  QuiltHarness harness;
  harness.folder.write("MAP.quilt", "quiltworks quilt 1\r\nsize 4 4\r\nend\r\n");
  harness.inQuilt({" ", "L", "N", "N", "N", kEscape});
  EXPECT_EQ(harness.quilt().cell(0, 0).tile, "A.tsv");
  harness.inQuilt({"L", "Y", kEnter, kEscape});
  EXPECT_EQ(harness.quilt().width(), 4);
  EXPECT_TRUE(harness.quilt().cell(0, 0).empty());
  harness.inQuilt({" ", "N", "Y", kEscape});
  EXPECT_EQ(harness.quilt().width(), Quilt::kNewWidth);
  EXPECT_TRUE(harness.editor.quilt->fileName.empty());
}

TEST(QuiltScreen, ABadQuiltIsReportedAndTheQuiltAndEditorGoOn) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {std::string("\x89PNG\r\n\x1A\n\0\0", 10), "line 1: a byte that does not belong"},
      {"quiltworks quilt 1\r\nsize 9999 1\r\nend\r\n", "line 2: no size line"},
      {"quiltworks quilt 1\r\nsize 2 2\r\ncell 0 0 r0 A.tsv\r\n", "line 4: no end line"},
  };
  for (const auto& [bytes, problem] : table) {
    QuiltHarness harness;
    harness.folder.write("BAD.quilt", bytes);
    CapturedErrors errors;
    harness.inQuilt({" ", "S", "M", "I", "N", "E", kEnter, kEscape});  // a quilt of its own first
    harness.inQuilt({"L", kEnter, "x", kEscape});
    const std::string said = errors.take();
    EXPECT_NE(said.find("quiltworks: opening BAD.quilt: " + problem), std::string::npos) << said;
    EXPECT_EQ(harness.quilt().cell(0, 0).tile, "A.tsv");
    EXPECT_EQ(harness.frontend->beeps, 1);
    EXPECT_EQ(harness.screen().mode(), Screen::Mode::Graphics);
  }
}

TEST(QuiltScreen, UndoAndRedoTakeQuiltStepsLeavingTheTilesHistoryAlone) {
  QuiltHarness harness;
  const std::size_t tileSteps = harness.editor.history.undoableSteps();
  harness.inQuilt({" ", keys::kRight, " ", ">", keys::kUndo, keys::kUndo, keys::kRedo, kEscape});
  EXPECT_EQ(harness.quilt().cell(1, 0), (QuiltCell{"A.tsv", {}}));
  harness.inQuilt({keys::kUndo, keys::kUndo, keys::kUndo, kEscape});
  EXPECT_EQ(harness.quilt(), Quilt());
  EXPECT_FALSE(harness.editor.quilt->hasUnsavedChanges());
  harness.inQuilt({keys::kRedo, keys::kRedo, keys::kRedo, kEscape});
  EXPECT_EQ(harness.quilt().cell(1, 0), (QuiltCell{"A.tsv", {1, false}}));
  EXPECT_EQ(harness.editor.history.undoableSteps(), tileSteps);
}

TEST(QuiltScreen, F1ListsTheQuiltsKeysUntilAKeyThenTheQuiltIsBack) {
  QuiltHarness harness;
  harness.stayInQuilt({" ", keys::kF1});
  Screen help;
  help.locateText(3, 2);
  help.printText("The quilt's keys", false);
  for (int x = 0; x < 200; ++x) EXPECT_EQ(harness.screen().readPixel(x, 19), help.readPixel(x, 19));
  // Every line fits its row: the last column and the first stay empty.
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (const int x : {0, 1, 2, 3, 312, 313, 314, 315, 316, 317, 318, 319})
      ASSERT_EQ(harness.screen().readPixel(x, y), 0) << x << "," << y;
  }
  harness.stayInQuilt({keys::kF1, "x"});  // the key that ends the help is no command
  EXPECT_EQ(harness.shown(0, 0, 7, 7), 40);
  EXPECT_EQ(harness.quilt().cell(0, 0).tile, "A.tsv");
}

// E writes the quilt's map, tileset, sheet, picture and header beside its file and says so; the
// message is on the status line while the quilt waits for its next key.
TEST(QuiltScreen, ExportWritesTheMapPictureAndHeaderBesideTheQuiltFile) {
  QuiltHarness harness;
  harness.folder.write("MAP.quilt",
                       "quiltworks quilt 1\r\nsize 2 1\r\ncell 1 0 r90 B.tsv\r\nend\r\n");
  harness.stayInQuilt({"L", kEnter, "E"});
  EXPECT_TRUE(testing::textShows(harness.screen(), quiltLayout::kStatusRow + 1, 1,
                                 "WROTE MAP.tmx AND 4 MORE FILES", 14));
  for (const char* name : {"MAP.tmx", "MAP-tiles.tsx", "MAP-tiles.png", "MAP.png", "MAP.h"})
    EXPECT_TRUE(std::filesystem::exists(harness.folder / name)) << name;
  EXPECT_NE(harness.folder.read("MAP.tmx").find("0,2684354562\n"), std::string::npos);
  const testing::DecodedPng picture = testing::readPng(harness.folder / "MAP.png");
  EXPECT_EQ(picture.width, 30);
  EXPECT_EQ(picture.pixels[0], 0);    // the empty cell
  EXPECT_EQ(picture.pixels[20], 50);  // B
  EXPECT_FALSE(harness.editor.quilt->hasUnsavedChanges());
}

// Without a file the quilt is named and saved first, as A does; ESC there writes nothing.
TEST(QuiltScreen, ExportOfAnUntitledQuiltAsksForItsNameFirst) {
  QuiltHarness declined;
  declined.stayInQuilt({" ", "E", kEscape});
  EXPECT_TRUE(testing::textShows(declined.screen(), quiltLayout::kStatusRow + 1, 1,
                                 "THE QUILT HAS NO FILE YET", 14));
  EXPECT_TRUE(declined.platform.files.listFiles("*.png").empty());

  QuiltHarness named;
  named.inQuilt({" ", "E", "T", "O", "W", "N", kEnter, kEscape});
  EXPECT_EQ(named.editor.quilt->fileName, "TOWN.quilt");
  EXPECT_TRUE(std::filesystem::exists(named.folder / "TOWN.tmx"));
  EXPECT_TRUE(std::filesystem::exists(named.folder / "TOWN.png"));
}

// A missing tile, or a link from an export's name to a tile, writes nothing and says why.
TEST(QuiltScreen, ExportRefusesAMissingTileOrALinkToATile) {
  {
    CapturedErrors errors;
    QuiltHarness missing;
    missing.folder.write("MAP.quilt",
                         "quiltworks quilt 1\r\nsize 2 1\r\ncell 1 0 r0 GONE.tsv\r\nend\r\n");
    missing.stayInQuilt({"L", kEnter, "E"});
    EXPECT_TRUE(testing::textShows(missing.screen(), quiltLayout::kStatusRow + 1, 1,
                                   "MISSING: GONE.tsv", 14));
    EXPECT_FALSE(std::filesystem::exists(missing.folder / "MAP.tmx"));
    EXPECT_NE(errors.take().find("cell 1 0 names GONE.tsv"), std::string::npos);
  }
  {
    // Every tile of the folder goes into the sheet: one that cannot be read stops it.
    CapturedErrors errors;
    QuiltHarness cut;
    cut.folder.write("CUT.tsv", "1,2,3\r\n");
    cut.folder.write("MAP.quilt", "quiltworks quilt 1\r\nsize 1 1\r\nend\r\n");
    cut.stayInQuilt({"L", kEnter, "E"});
    EXPECT_TRUE(testing::textShows(cut.screen(), quiltLayout::kStatusRow + 1, 1,
                                   "CANNOT READ CUT.tsv (62)", 14));
    EXPECT_FALSE(std::filesystem::exists(cut.folder / "MAP.tmx"));
    EXPECT_NE(errors.take().find("CUT.tsv: Input past end of file (62)"), std::string::npos);
  }
  CapturedErrors errors;
  QuiltHarness linked;
  linked.folder.write("MAP.quilt", "quiltworks quilt 1\r\nsize 1 1\r\nend\r\n");
  std::filesystem::create_symlink("A.tsv", linked.folder / "MAP.png");
  const std::string tile = linked.folder.read("A.tsv");
  linked.stayInQuilt({"L", kEnter, "E"});
  EXPECT_TRUE(testing::textShows(linked.screen(), quiltLayout::kStatusRow + 1, 1,
                                 "WOULD REPLACE A TILE: MAP.png", 14));
  EXPECT_EQ(linked.folder.read("A.tsv"), tile);
  EXPECT_FALSE(std::filesystem::exists(linked.folder / "MAP.tmx"));
  EXPECT_NE(errors.take().find("MAP.png would replace"), std::string::npos);
}

TEST(QuiltScreen, ResizesWithinTheLimitAndScrollsWithTheCursor) {
  QuiltHarness harness;
  harness.inQuilt({"R", "3", "0", "0", kEnter, "5", kEnter, kEscape});
  EXPECT_EQ(harness.quilt().width(), Quilt::kNewWidth);
  std::initializer_list<std::string> toFarCorner = {"R", "2", "5",    "6",         kEnter, "2",
                                                    "5", "6", kEnter, keys::kLeft, kEscape};
  harness.inQuilt(toFarCorner);
  EXPECT_EQ(harness.quilt().width(), 256);
  EXPECT_EQ(harness.quilt().height(), 256);
  harness.editor.quilt->cursorX = 255;
  harness.editor.quilt->cursorY = 255;
  harness.stayInQuilt({" "});
  // The far corner is the view's bottom right cell.
  EXPECT_EQ(harness.shown(quiltLayout::kViewColumns - 1, quiltLayout::kViewRows - 1), 40);
  EXPECT_EQ(harness.editor.quilt->viewX, 256 - quiltLayout::kViewColumns);
  // Shrunk, the cells outside go, and undo brings them back.
  harness.inQuilt({"R", "1", kEnter, "1", kEnter, kEscape});
  EXPECT_EQ(harness.editor.quilt->cursorX, 0);
  harness.inQuilt({keys::kUndo, kEscape});
  EXPECT_EQ(harness.quilt().cell(255, 255).tile, "A.tsv");
}

TEST(QuiltScreen, TheWrapViewRepeatsTheQuiltAcrossItsEdges) {
  QuiltHarness harness;
  harness.inQuilt(
      {"R", "2", kEnter, "1", kEnter, " ", keys::kRight, kTab, keys::kRight, kEnter, " ", kEscape});
  harness.stayInQuilt({keys::kF4});
  // The cursor's cell is in the middle; every other column shows the other tile.
  for (int column = 0; column < quiltLayout::kViewColumns; ++column) {
    const int middle = quiltLayout::kViewColumns / 2;
    const int expected = (column - middle) % 2 == 0 ? 50 : 40;
    EXPECT_EQ(harness.shown(column, 0), expected) << column;
    EXPECT_EQ(harness.shown(column, quiltLayout::kViewRows - 1), expected) << column;
    // The cursor's box on every copy of its cell, in every row.
    const int corner = expected == 50 ? 15 : 40;
    EXPECT_EQ(harness.shown(column, 0, 0, 0), corner) << column;
    EXPECT_EQ(harness.shown(column, quiltLayout::kViewRows - 1, 0, 0), corner) << column;
  }
  // Right of the last column the cursor comes back to the first.
  harness.inQuilt({keys::kRight, kEscape});
  EXPECT_EQ(harness.editor.quilt->cursorX, 0);
}

std::string quiltStateAfter(const TempFolder& folder, const std::string& script,
                            const std::string& commandLine = "A") {
  EXPECT_EQ(runHeadless(folder.path(), script + "<state:end.json>", commandLine), 0) << script;
  const std::string json = folder.read("end.json");
  const std::size_t quilt = json.find("\"Quilt\": ");
  return quilt == std::string::npos ? std::string() : json.substr(quilt);
}

TEST(QuiltScreen, ThePointerPutsTakesDrawsLinesAndStepsTheTile) {
  const TempFolder folder;
  folder.write("A.tsv", tileFileText(solidTile(40)));
  folder.write("B.tsv", tileFileText(solidTile(50)));
  const std::string state =
      quiltStateAfter(folder,
                      " <alt-q><click:1,1><wheel:+1><drag:16,16;61,16;61,46>"
                      "<wheel:-1><rclick:61,31><click:200,100><click:300,195>");
  EXPECT_NE(state.find("\"CursorX\": 13, \"CursorY\": 6, \"Current\": \"B.tsv\""),
            std::string::npos)
      << state;
  for (const std::string cell : {"[0, 0, \"A.tsv\"", "[1, 1, \"B.tsv\"", "[2, 1, \"B.tsv\"",
                                 "[4, 1, \"B.tsv\"", "[4, 3, \"B.tsv\"", "[13, 6, \"B.tsv\""})
    EXPECT_NE(state.find(cell), std::string::npos) << cell << " in " << state;
  EXPECT_EQ(state.find("[0, 1, "), std::string::npos);  // below the status line's click
}

TEST(QuiltScreen, AQuiltNamedOnTheCommandLineOpensInTheQuilt) {
  const TempFolder folder;
  folder.write("A.tsv", tileFileText(solidTile(40)));
  folder.write("Map.Quilt", "quiltworks quilt 1\r\nsize 2 1\r\ncell 1 0 r0 A.tsv\r\nend\r\n");
  const std::string state = quiltStateAfter(folder, " ", "map.quilt");
  EXPECT_NE(state.find("\"File\": \"Map.Quilt\", \"Width\": 2, \"Height\": 1"), std::string::npos)
      << state;
  EXPECT_TRUE(quiltStateAfter(folder, " ").empty());  // no quilt, no member
}

}  // namespace
}  // namespace qw
