#include <gtest/gtest.h>

#include <string>

#include "editor/EditorScreen.h"
#include "editor/TestTileView.h"
#include "platform/VectorFont.h"
#include "support/EditorFixtures.h"
#include "support/EditorHarness.h"
#include "support/ScreenChecks.h"

namespace qw {
namespace {

using testing::EditorHarness;
using testing::numberCells;

const std::string kEnterKey(1, keys::kEnter);

TEST(TestTileView, RepeatsTheTileOverTheScreenWithItsTexts) {
  EditorHarness harness;
  numberCells(harness.state().Tile);
  harness.state().FileName = "brick";
  EXPECT_THROW(harness.press(keys::kF4), ProgramExit);  // stopped while the view waits
  const Screen& screen = harness.screen();
  // Outside the two texts every pixel is the tile's cell; the right and bottom strips are black.
  Screen texts;
  drawText(texts, "testtile", 10, 10, 30, 7);
  drawText(texts, "BRICK", 10, 180, 30, 7);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      int expected = x < 315 && y < 195 ? 1 + x % 15 + 15 * (y % 15) : 0;
      if (texts.readPixel(x, y) == 30) expected = 30;
      ASSERT_EQ(screen.readPixel(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(harness.state().FileName, "BRICK");
}

TEST(TestTileView, AnyKeyButEnterClosesAtOnceAndRedraws) {
  for (const std::string& key : {std::string("x"), keys::kUp, keys::kF4, std::string(" ")}) {
    EditorHarness harness;
    numberCells(harness.state().Tile);
    const TileGrid before = harness.state().Tile;
    harness.queue({"", key});
    harness.press(keys::kF4);
    EXPECT_TRUE(harness.frontend->keys.empty());
    EXPECT_EQ(harness.state().Tile, before);
    // The editor screen is back and nothing of the pattern stays.
    EditorHarness fresh;
    fresh.state().Tile = before;
    redrawEditor(fresh.editor);
    ASSERT_TRUE(std::equal(harness.screen().pixels().begin(), harness.screen().pixels().end(),
                           fresh.screen().pixels().begin()));
  }
}

struct PanelCase {
  float value;
  std::string cell;  // as it stands in the line
};

TEST(NumberPanel, EveryNumberTakesFourCharacters) {
  for (const PanelCase& panel :
       {PanelCase{0, " 0  "}, PanelCase{7, " 7  "}, PanelCase{42, " 42 "}, PanelCase{255, " 255"},
        PanelCase{-1, "-1  "}, PanelCase{-12, "-12 "}, PanelCase{1000, ""}}) {
    TileGrid tile;
    tile.fill(panel.value);
    std::string expected;
    for (int x = 0; x < 15; ++x) expected += panel.cell;
    EXPECT_EQ(numberPanelLine(tile, 3), expected) << panel.value;
  }
  TileGrid mixed;
  mixed(0, 2) = 255;
  mixed(1, 2) = 9;
  EXPECT_EQ(numberPanelLine(mixed, 2).substr(0, 12), " 255 9   0  ");
}

TEST(NumberPanel, EnterShowsTheNumbersUntilTheNextKey) {
  EditorHarness harness;
  numberCells(harness.state().Tile);
  harness.queue({kEnterKey});
  EXPECT_THROW(harness.press(keys::kF4), ProgramExit);  // stopped in the panel's wait
  const Screen& screen = harness.screen();
  Screen expected;
  expected.fillBox(10, 25, 310, 155, 0);
  for (int y = 0; y < 15; ++y) {
    drawText(expected, numberPanelLine(harness.state().Tile, y), 1, 30 + 8 * y, 15, 5);
  }
  // The panel area holds exactly the fifteen lines of numbers.
  for (int y = 25; y <= 155; ++y) {
    for (int x = 10; x <= 310; ++x) ASSERT_EQ(screen.readPixel(x, y), expected.readPixel(x, y));
  }
  EXPECT_EQ(testing::countPixels(screen, 10, 25, 310, 29, 15), 0);
  EXPECT_GT(testing::countPixels(screen, 11, 30, 30, 35, 15), 0);    // " 1" of the first row
  EXPECT_GT(testing::countPixels(screen, 11, 142, 30, 147, 15), 0);  // the last row
  EXPECT_EQ(testing::countPixels(screen, 10, 30, 10, 155, 15), 0);   // the leading blank

  harness.queue({"q"});
  harness.queue({"z"});
  harness.press(keys::kF4);
  EXPECT_EQ(harness.frontend->keys.size(), 1u);  // Enter was not pressed: one key closed it
}

TEST(NumberPanel, ACursorKeyClosesItWhole) {
  EditorHarness harness;
  harness.queue({kEnterKey, "", keys::kDown, "z"});
  harness.press(keys::kF4);
  EXPECT_EQ(harness.platform.readKeyChar(), 'z');  // nothing of the cursor key is left over
}

}  // namespace
}  // namespace qw
