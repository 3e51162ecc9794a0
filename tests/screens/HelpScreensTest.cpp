#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditorScreen.h"
#include "platform/VectorFont.h"
#include "screens/HelpScreens.h"
#include "support/EditorHarness.h"
#include "support/ScreenChecks.h"

namespace qw {
namespace {

using testing::EditorHarness;

struct Row {
  int topY;
  int originX;
  int colour;
  std::string text;
};

// "\333" is the colour markup character, 219.
const Row kTitle{15, 25, 4, "      The Ardle Quiltwork editor"};

const std::vector<std::vector<Row>> kPages{
    {
        {32, 25, 11, "THE MAIN SCREEN:"},
        {40, 25, 1, "  SPACE \333015set new pixel"},
        {48, 25, 1, "  BACKSPACE \333015set pixel to black"},
        {56, 25, 1, "  TAB \333015goto color picker"},
        {64, 25, 1, "  D \333015eye dropper"},
        {72, 25, 1, "  < \333015flip x axis  \333001. \333015scroll tile left/right"},
        {80, 25, 1, "  , \333015flip y axis  \333001/ \333015scroll tile up/down"},
        {88, 25, 1, "  > \333015rotate"},
        {96, 25, 1, "  O \333015staggered fill"},
        {104, 25, 1, "  E \333015add a little noise to all col"},
        {112, 25, 1, "  W \333015go up the palette in all col"},
        {120, 25, 1, "  Q \333015go down the palette in all col"},
        {128, 25, 1, "  + \333015go up the palette in box"},
        {136, 25, 1, "  _ \333015go down the palette in box"},
        {144, 25, 1, "  = \333015go up the palette in highlight col"},
        {152, 25, 1, "  - \333015go down the palette in highlight col"},
        {160, 25, 1, "  R \333015add a little noise to highlight col"},
        {168, 25, 1, "  T \333015trace"},
        {184, 20, 15, "< Press Enter for more >"},
    },
    {
        {32, 25, 11, "THE COLOR PICKER:"},
        {40, 25, 1, "  ESCAPE \333015abort color selection"},
        {48, 25, 1, "  ENTER \333015chose color"},
        {56, 25, 1, "  B \333015chose for background color"},
        {70, 25, 11, "THE OPTIONS:"},
        {78, 35, 1, "F6 CUT/COPY \333015Copy leaves selected area,"},
        {86, 35, 15, "            Cut clears the area."},
        {95, 35, 1, "F7 PASTE \333015All pastes all selection, not"},
        {104, 35, 15, "         back pastes all but back color,"},
        {113, 35, 15, "         only in back pastes only in    "},
        {122, 35, 15, "         back color."},
        {133, 35, 1, "Back color \333015The color that is to act"},
        {142, 35, 15, "           as the transparent color.   "},
        {184, 20, 15, "< Press Enter for more >"},
    },
    {
        {32, 25, 11, "MENU FUNCTIONS:"},
        {40, 25, 1, "  N \333015new tile"},
        {48, 25, 1, "  L \333015load tile"},
        {56, 25, 1, "  A \333015save new tile"},
        {64, 25, 1, "  S \333015save current tile"},
        {72, 25, 1, "  I \333015import Gif"},
        {80, 25, 1, "  ESC \333015quit"},
        {88, 25, 1, "  F1 \333015help"},
        {96, 25, 1, "  F2 \333015buffer a tile"},
        {104, 25, 1, "  F3 \333015un-buffer a tile"},
        {112, 25, 1, "  F4 \333015testtile a tile"},
        {120, 25, 1, "  F5 \333015AUTOUNDO key"},
        {128, 25, 1, "  F6 \333015Copy"},
        {136, 25, 1, "  F7 \333015Paste"},
        {144, 25, 1, "  F8 \333015Options"},
        {152, 25, 1, "  F9 \333015Update"},
        {184, 20, 15, "  Press enter"},
    },
};

std::vector<std::uint8_t> pixelsOf(const Screen& screen) {
  return {screen.pixels().begin(), screen.pixels().end()};
}

std::vector<std::uint8_t> expectedPage(std::size_t page) {
  Screen expected;
  drawText(expected, kTitle.text, kTitle.originX, kTitle.topY, kTitle.colour, 7);
  for (const Row& row : kPages[page])
    drawText(expected, row.text, row.originX, row.topY, row.colour, 7);
  return pixelsOf(expected);
}

// Keys run out while the page after them waits: the screen then shows that page.
std::vector<std::uint8_t> pageAfterKeys(const std::vector<std::string>& keys) {
  EditorHarness harness;
  for (const auto& key : keys) harness.queue({key});
  EXPECT_THROW(showHelpPages(harness.editor), ProgramExit);
  return pixelsOf(harness.screen());
}

TEST(HelpPages, EachKeyTurnsToTheNextPageDrawnAtItsCoordinates) {
  EXPECT_EQ(pageAfterKeys({}), expectedPage(0));
  EXPECT_EQ(pageAfterKeys({"\r"}), expectedPage(1));
  EXPECT_EQ(pageAfterKeys({"x", " "}), expectedPage(2));
}

TEST(HelpPages, AnExtendedKeyTurnsTwoPages) {
  EXPECT_EQ(pageAfterKeys({keys::kDown}), expectedPage(2));
}

TEST(HelpPages, TheThirdPagesKeyReturnsWithAClearScreenAndLeavesTheScanCodeUnread) {
  EditorHarness harness;
  harness.queue({"a", "b", keys::kF1});
  showHelpPages(harness.editor);
  EXPECT_EQ(testing::countPixels(harness.screen(), 0, 0, 319, 199, 0), 320 * 200);
  EXPECT_EQ(harness.platform.readKeyChar(), ';');
}

TEST(HelpPages, F1InTheEditorShowsThePagesAndRedrawsTheEditor) {
  EditorHarness harness;
  redrawEditor(harness.editor);
  const auto editorScreen = pixelsOf(harness.screen());
  harness.queue({"1", "2", "3"});
  harness.press(keys::kF1);
  EXPECT_EQ(pixelsOf(harness.screen()), editorScreen);
  EXPECT_TRUE(harness.frontend->keys.empty());
}

// Keeps the screen as it stands at each pause, when the key's description is shown.
struct PauseSnapshots : testing::QueuedFrontend {
  const Screen* screen = nullptr;
  std::vector<std::vector<std::uint8_t>> shown;
  void pause(double seconds) override {
    shown.push_back(pixelsOf(*screen));
    QueuedFrontend::pause(seconds);
  }
};

struct SnapshotEditor {
  testing::TempFolder folder;
  PauseSnapshots* frontend = nullptr;
  Platform platform{folder.path(), [this](const Screen& screen) {
                      auto made = std::make_unique<PauseSnapshots>();
                      made->screen = &screen;
                      frontend = made.get();
                      return made;
                    }};
  Editor editor{platform};
};

struct Explanation {
  std::string key;
  int originX;
  std::vector<std::string> lines;
};
void PrintTo(const Explanation& param, std::ostream* out) {
  *out << param.lines[0];
}

class KeyHelp : public ::testing::TestWithParam<Explanation> {};

// The band below the tile holds only the description while it is shown: the prompt is erased.
TEST_P(KeyHelp, ShowsTheKeysDescriptionUnderTheTile) {
  const Explanation& explanation = GetParam();
  SnapshotEditor run;
  redrawEditor(run.editor);
  run.frontend->keys = {explanation.key, keys::kF1};
  showKeyHelp(run.editor);
  ASSERT_EQ(run.frontend->shown.size(), 1u);

  Screen expected;
  for (std::size_t i = 0; i < explanation.lines.size(); ++i)
    drawText(expected, explanation.lines[i], explanation.originX, 120 + 8 * static_cast<int>(i), 15,
             7);
  Screen shown;
  shown.setPixels(run.frontend->shown[0]);
  for (int y = 110; y < 155; ++y)
    for (int x = 0; x < Screen::kWidth; ++x)
      ASSERT_EQ(shown.readPixel(x, y), expected.readPixel(x, y)) << x << ", " << y;
  EXPECT_GE(run.frontend->clock, 1.0) << "the description is shown long enough to be read";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyHelp,
    ::testing::Values(Explanation{" ", 25, {"Put's a pixel at current location"}},
                      Explanation{"f", 0, {"Change all CL color to current color"}},
                      Explanation{"\x1B", 25, {"Quits program"}},
                      Explanation{"?", 25, {"Key by Key help"}},
                      Explanation{"d", 15, {"sets current color to current location"}},
                      Explanation{"_", 20, {"moves current location color down"}},
                      Explanation{keys::kF8, 50, {"Options"}},
                      Explanation{keys::kF5,
                                  1,
                                  {"After major operations, saves to a different",
                                   "buffer than F2, and this key undoes to last ",
                                   "major oeration. ie. E, +, -, >, < and such. "}},
                      Explanation{"z", 25, {"No help on this key"}},
                      Explanation{std::string{'\0', 'D'}, 25, {"No help on this key"}}),  // F10
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(KeyHelp, F1FirstEndsAtOnceWithoutAPauseAndRestoresTheEditor) {
  SnapshotEditor run;
  run.editor.state.Tile(3, 3) = 40;
  redrawEditor(run.editor);
  const auto editorScreen = pixelsOf(run.platform.screen);
  run.frontend->keys = {"", "", keys::kF1};
  showKeyHelp(run.editor);
  EXPECT_TRUE(run.frontend->shown.empty());
  EXPECT_EQ(pixelsOf(run.platform.screen), editorScreen);
}

TEST(KeyHelp, KeysOnlyExplainAndChangeNothing) {
  EditorHarness harness;
  harness.state().FileName = "KEEP";
  harness.queue({"s", "\x1B", "n", keys::kF1});
  harness.press("?");
  EXPECT_EQ(harness.state().FileName, "KEEP");
  EXPECT_TRUE(std::filesystem::is_empty(harness.folder.path()));
  EXPECT_TRUE(harness.frontend->keys.empty());
}

}  // namespace
}  // namespace qw
