#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/MainLoop.h"
#include "support/EditorHarness.h"
#include "support/ScreenChecks.h"

namespace qw {
namespace {

using testing::countPixels;
using testing::EditorHarness;
using testing::textShows;

TEST(StartEditor, BeginsWithAnEmptyTileAndTheStartValues) {
  EditorHarness harness;
  harness.state().Tile(3, 3) = 5;
  harness.start();
  const EditorState& state = harness.state();
  EXPECT_EQ(state.Tile.sum() + state.BufferTile.sum() + state.AutoUndoTile.sum(), 0);
  EXPECT_EQ(state.CurX, 1);
  EXPECT_EQ(state.CurY, 1);
  EXPECT_EQ(state.CurCol, 15);
  EXPECT_EQ(state.BackgroundCol, 21);
  EXPECT_EQ(state.FileName, "UNTITLED");
  EXPECT_EQ(state.CommandLine, "");
  EXPECT_TRUE(textShows(harness.screen(), 5, 1, "UNTITLED", 15));
}

TEST(MainLoopPass, DrawsTheCursorAndErasesItWhenAKeyComes) {
  EditorHarness harness;
  harness.start();
  harness.queue({""});
  harness.pass();
  EXPECT_EQ(countPixels(harness.screen(), 85, 10, 90, 15, 4), 20);
  EXPECT_EQ(harness.screen().readPixel(198, 61), 15);  // preview markers in CurCol
  EXPECT_EQ(harness.screen().readPixel(201, 58), 15);

  harness.queue({"9"});
  harness.pass();
  EXPECT_EQ(countPixels(harness.screen(), 85, 10, 90, 15, 21), 20);
  EXPECT_EQ(harness.screen().readPixel(198, 61), 21);
  EXPECT_EQ(harness.frontend->retraces, 2);
}

// What a retrace puts out is the pass's whole picture: a key's change, the cursor box at its new
// cell included, reaches the display in one frame, and the frames after it change nothing.
TEST(MainLoopPass, AKeysWholeChangeIsShownByTheNextRetrace) {
  EditorHarness harness;
  harness.start();
  std::vector<std::vector<std::uint8_t>> frames;
  harness.frontend->atRetrace = [&] {
    const auto pixels = harness.screen().pixels();
    frames.emplace_back(pixels.begin(), pixels.end());
  };
  harness.queue({"", std::string{'\0', 'M'}, "", "", ""});
  for (int pass = 0; pass < 5; ++pass) harness.pass();
  ASSERT_EQ(frames.size(), 5U);
  EXPECT_NE(frames[2], frames[1]);
  EXPECT_EQ(frames[3], frames[2]);
  EXPECT_EQ(frames[4], frames[2]);
  constexpr int kCursorColour = 4;
  int boxPixels = 0;
  for (int y = 10; y <= 15; ++y)
    for (int x = 90; x <= 95; ++x)
      boxPixels += frames[2][y * Screen::kWidth + x] == kCursorColour ? 1 : 0;
  EXPECT_EQ(boxPixels, 20);
}

TEST(MainLoopPass, StatusLineNumberIsFollowedByTwoErasingBlanks) {
  EditorHarness harness;
  harness.start();
  harness.state().CurCol = 255;
  harness.queue({""});
  harness.pass();
  EXPECT_TRUE(textShows(harness.screen(), 1, 24, "CURCOL: 255   ", 255));
}

// The readout box is cleared for a new key, but not for the same key pressed again.
TEST(KeyReadout, ClearsOnlyForAKeyThatDiffersFromThePreviousPass) {
  EditorHarness harness;
  harness.start();
  harness.queue({"1", "1"});
  harness.pass();
  harness.screen().plotPixel(2, 118, 77);
  harness.pass();
  EXPECT_EQ(harness.screen().readPixel(2, 118), 77);

  harness.queue({"2"});
  harness.pass();
  EXPECT_EQ(harness.screen().readPixel(2, 118), 0);
  EXPECT_EQ(harness.state().PrevKey, "2");
}

TEST(KeyReadout, ShowsAnExtendedKeyAsTheFallbackBlockAndItsScanCode) {
  EditorHarness harness;
  harness.start();
  harness.queue({std::string{'\0', 'D'}});  // F10: bound to nothing
  harness.pass();
  // The fallback block of the first glyph fills columns 1..4, rows 1..5 of the cell at x 22.
  EXPECT_EQ(countPixels(harness.screen(), 23, 101, 26, 105, 15), 20);
  EXPECT_GT(countPixels(harness.screen(), 29, 100, 34, 105, 15), 0);
}

TEST(Dispatch, LowerCaseLettersRunTheCommandsOfUpperCaseOnes) {
  EditorHarness harness;
  harness.state().CurCol = 6;
  harness.press("t");
  EXPECT_EQ(harness.state().TraceOn, 1);
  harness.press(keys::kF5);
  harness.state().Tile(0, 0) = 4;
  harness.press("d");
  EXPECT_EQ(harness.state().CurCol, 4);
}

TEST(Dispatch, UnboundKeysRunNothing) {
  EditorHarness harness;
  const EditorState before = harness.state();
  for (const std::string& key :
       std::vector<std::string>{"1", "\r", "Z", std::string{'\0', 'G'}, std::string{'\0', 'S'}}) {
    harness.press(key);
  }
  EXPECT_EQ(harness.state().Tile, before.Tile);
  EXPECT_EQ(harness.state().CurX, before.CurX);
  EXPECT_EQ(harness.state().CurCol, before.CurCol);
}

}  // namespace
}  // namespace qw
