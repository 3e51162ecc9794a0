/*
 * Runs the splash, the credits and the quit question in-process on queued keys, then checks the
 * pixels, the editor's state and the keys left over. Keys have to be queued before the call, which
 * runs until it returns or throws. When the queue runs dry, the next wait for a key raises
 * ProgramExit and the picture stays on the screen to be read; a call that returns had keys enough.
 * The logo's text is parsed here by a small reader of its own, checked for shape, and then
 * compared with what the splash draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/ExitStatus.h"
#include "editor/EditorScreen.h"
#include "files/TileFile.h"
#include "screens/CreditsScreen.h"
#include "screens/QuitCommand.h"
#include "screens/SplashScreen.h"
#include "support/EditorHarness.h"
#include "support/ScreenChecks.h"

namespace qw {
namespace assets {
// Without extern this would define a separate, empty view local to this test, since a const at
// namespace scope has internal linkage.
extern const std::string_view MakerLogo;
}

namespace {

using testing::EditorHarness;

// A copy, so that later drawing on the same screen cannot change the picture kept for comparison.
std::vector<std::uint8_t> pixelsOf(const Screen& screen) {
  return {screen.pixels().begin(), screen.pixels().end()};
}

std::vector<int> logoValues() {
  std::vector<int> values;
  std::string_view text = assets::MakerLogo;
  for (const char* at = text.data(); at < text.data() + text.size();) {
    int value = 0;
    const auto [next, error] = std::from_chars(at, text.data() + text.size(), value);
    if (error == std::errc()) {
      values.push_back(value);
      at = next;
    } else {
      // A separator is no number, so it is stepped over: "12,7" gives 12, fails at the comma, then
      // gives 7. An empty field adds no value, which the count of values then shows.
      ++at;
    }
  }
  return values;
}

TEST(MakerLogo, HoldsFortyOneRowsOfFortySixColours) {
  std::string_view text = assets::MakerLogo;
  std::size_t rows = 0;
  for (std::size_t start = 0; start < text.size(); ++rows) {
    // The last row may lack its newline: find then gives npos, and min cuts the row at the end of
    // the text. A closing newline adds no extra row.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view row = text.substr(start, end - start);
    EXPECT_EQ(std::count(row.begin(), row.end(), ','), 45) << "row " << rows;
    start = end + 1;
  }
  EXPECT_EQ(rows, 41u);
  const std::vector<int> values = logoValues();
  ASSERT_EQ(values.size(), 46u * 41u);
  EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](int v) { return v >= 0 && v <= 255; }));
}

// The rest of the splash is in its golden file, which leaves the logo's box open.
TEST(Splash, DrawsEveryValueOfTheLogoAtItsPlace) {
  EditorHarness harness;
  harness.queue({"", ""});
  EXPECT_THROW(showSplash(harness.editor), ProgramExit);
  const std::vector<int> logo = logoValues();
  for (int r = 0; r < 41; ++r) {
    for (int c = 0; c < 46; ++c) {
      // Values lie row by row: r = 1, c = 2 is value 48, drawn at pixel (132, 61).
      ASSERT_EQ(harness.screen().readPixel(130 + c, 60 + r), logo[r * 46 + c] & 255)
          << c << ", " << r;
    }
  }
}

TEST(Splash, AnyKeyLeavesWithAClearScreen) {
  EditorHarness harness;
  harness.queue({"", "q"});
  showSplash(harness.editor);
  EXPECT_EQ(testing::countPixels(harness.screen(), 0, 0, 319, 199, 0), 320 * 200);
  EXPECT_TRUE(harness.frontend->keys.empty());
}

TEST(Splash, F1ShowsTheThreeHelpPagesFirst) {
  EditorHarness harness;
  harness.queue({keys::kF1, "1", "2", "3", "left for the editor"});
  showSplash(harness.editor);
  // F1 and one key for each page are used up; a further wait would have taken the fifth key too.
  ASSERT_EQ(harness.frontend->keys.size(), 1u);
  EXPECT_EQ(testing::countPixels(harness.screen(), 0, 0, 319, 199, 0), 320 * 200);
}

TEST(Splash, F8OpensTheOptionsAndItsChangesStay) {
  EditorHarness harness;
  // The options page: Right changes the first row (cut or copy), Escape leaves.
  harness.queue({keys::kF8, keys::kRight, "\x1B"});
  // Nothing is queued after Escape, so returning here shows that leaving the options ends the
  // splash as well.
  showSplash(harness.editor);
  EXPECT_EQ(harness.state().CutMode, 1);
  EXPECT_EQ(testing::countPixels(harness.screen(), 0, 0, 319, 199, 0), 320 * 200);
}

// The credits as they wait for their last key.
Screen creditsOver(EditorHarness& harness) {
  // No key is queued by the callers, so the credits stop at their first wait.
  EXPECT_THROW(showCredits(harness.editor), ProgramExit);
  Screen shown;
  shown.setPixels(harness.screen().pixels());
  return shown;
}

// What the credits show, with and without tile files, is in the golden files.
TEST(Credits, LeaveNoListingFileBehind) {
  EditorHarness harness;
  creditsOver(harness);
  EXPECT_FALSE(std::filesystem::exists(harness.folder / "files.tmp"));
}

TEST(Credits, EachOfSeveralTilesCanBeTheBackground) {
  std::set<int> seen;
  // Stops as soon as three colours are seen; 40 starting times, 0 to 66.3, bound the search.
  for (int run = 0; run < 40 && seen.size() < 3; ++run) {
    EditorHarness harness;
    harness.frontend->clock = run * 1.7;  // the seed comes from the time of day
    for (int colour : {50, 60, 70}) {
      TileGrid tile;
      tile.fill(static_cast<float>(colour));
      writeTileFile(harness.platform.files, "T" + std::to_string(colour) + ".tsv", tile);
    }
    seen.insert(creditsOver(harness).readPixel(20, 5));
  }
  EXPECT_EQ(seen, (std::set<int>{50, 60, 70}));
}

TEST(Credits, AShortTileFileEndsInTheFailureReportInsteadOfTheCredits) {
  EditorHarness harness;
  harness.folder.write("BAD.tsv", "1,2,3\r\n");
  try {
    showCredits(harness.editor);
    FAIL() << "the credits ended normally";
  } catch (const Failure& failure) {
    // The code is compared as well, so a Failure of another kind does not pass.
    EXPECT_EQ(failure.code(), kInputPastEndOfFile);
  }
}

TEST(Credits, ThePanelOpensOverAboutASecond) {
  EditorHarness harness;
  creditsOver(harness);
  // This is the front end's clock, which other tests set by hand, with slack on both sides of a
  // second.
  EXPECT_GE(harness.frontend->clock, 0.8);
  EXPECT_LE(harness.frontend->clock, 1.5);
}

TEST(ConfirmQuit, OtherKeysAreIgnoredAndNRedrawsTheUnchangedEditor) {
  EditorHarness harness;
  harness.state().Tile(2, 2) = 33;
  // The tile was changed behind the screen's back, so it is drawn before the picture is kept.
  redrawEditor(harness.editor);
  const auto editorScreen = pixelsOf(harness.screen());
  const EditorState before = harness.state();
  // Escape opens the question but does not answer it; the lower-case n does, and is kept as "N".
  harness.queue({"", "x", "\x1B", "n"});
  harness.press("\x1B");
  EXPECT_EQ(pixelsOf(harness.screen()), editorScreen);
  EXPECT_EQ(harness.state().Tile, before.Tile);
  EXPECT_EQ(harness.state().LastKey, "N");
  EXPECT_TRUE(harness.frontend->keys.empty());
}

TEST(ConfirmQuit, YShowsTheCreditsAndItsKeyEndsTheProgramWithStatusZero) {
  EditorHarness harness;
  harness.queue({"y", "", "any"});
  try {
    harness.press("\x1B");
    FAIL() << "the program did not end";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exitStatus(exit.reason), 0);
  }
  // One key answers the question and the credits take the other two.
  EXPECT_TRUE(harness.frontend->keys.empty()) << "the credits wait for their key";
  EXPECT_EQ(harness.screen().readPixel(15, 15), 15);
}

}  // namespace
}  // namespace qw
