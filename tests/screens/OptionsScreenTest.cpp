/*
 * Checks the options page: how arrow keys choose a row and cycle its value, which keys leave, and
 * how the page is drawn. Keys are queued first, then showOptions runs until Escape or Enter closes
 * it, or until the keys run out and ProgramExit leaves the page standing for inspection. Values
 * are read from and written to the editor's state, which is where the tests set and check them.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "screens/OptionsScreen.h"
#include "script/ScreenShot.h"
#include "support/EditorHarness.h"
#include "support/GoldenScreen.h"
#include "support/KeyNames.h"
#include "support/ScreenChecks.h"
#include "support/WriteBytes.h"

namespace qw {
namespace {

using testing::EditorHarness;

// Built as one character, because the queue takes strings while the key constant is a single
// character.
const std::string kEscapeKey(1, keys::kEscape);
const std::string kEnterKey(1, keys::kEnter);

// The keys pressed from a fresh state, and the three values expected once the page is closed.
struct OptionsCase {
  std::vector<std::string> keys;
  float cutMode, pasteMode, pasteBackCol;
};

void PrintTo(const OptionsCase& options, std::ostream* out) {
  *out << testing::keyNames(options.keys);
}

class OptionsCycling : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsCycling, ArrowsChooseARowAndChangeItsValue) {
  const OptionsCase options = GetParam();
  EditorHarness harness;
  for (const auto& key : options.keys) harness.queue({key});
  // Closes the page, so that showOptions returns instead of throwing when the keys run out.
  harness.queue({kEscapeKey});
  showOptions(harness.editor);
  EXPECT_EQ(harness.state().CutMode, options.cutMode);
  EXPECT_EQ(harness.state().PasteMode, options.pasteMode);
  EXPECT_EQ(harness.state().PasteBackCol, options.pasteBackCol);
}

// The values wrap at both ends: the paste mode goes 0, 1, 2, 0, and left from back colour 0 gives
// 255. On the third row, left, right, right therefore runs 255, 0, 1. Four downs still end on the
// third row, and neither "x" nor an empty key changes anything.
INSTANTIATE_TEST_SUITE_P(
    Rows, OptionsCycling,
    ::testing::Values(
        OptionsCase{{}, 0, 0, 0}, OptionsCase{{keys::kLeft}, 1, 0, 0},
        OptionsCase{{keys::kRight, keys::kLeft}, 0, 0, 0},
        OptionsCase{{keys::kUp, keys::kRight}, 1, 0, 0},  // up on row 1 stays on row 1
        OptionsCase{{keys::kDown, keys::kRight}, 0, 1, 0},
        OptionsCase{{keys::kDown, keys::kRight, keys::kRight}, 0, 2, 0},
        OptionsCase{{keys::kDown, keys::kRight, keys::kRight, keys::kRight}, 0, 0, 0},
        OptionsCase{{keys::kDown, keys::kLeft}, 0, 2, 0},
        OptionsCase{{keys::kDown, keys::kDown, keys::kLeft}, 0, 0, 255},
        OptionsCase{{keys::kDown, keys::kDown, keys::kLeft, keys::kRight, keys::kRight}, 0, 0, 1},
        OptionsCase{{keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kRight}, 0, 0, 1},
        OptionsCase{{keys::kDown, keys::kDown, "x", "", keys::kRight}, 0, 0, 1}));

TEST(OptionsScreen, RightOnTheLastBackColourWrapsToZeroAndEnterLeaves) {
  EditorHarness harness;
  harness.state().PasteBackCol = 255;
  // Two downs reach the back colour, where right steps from 255 to 0. The last right would make it
  // 1 if Enter did not leave the page.
  harness.queue({keys::kDown, keys::kDown, keys::kRight, kEnterKey, keys::kRight});
  showOptions(harness.editor);
  EXPECT_EQ(harness.state().PasteBackCol, 0);
  EXPECT_EQ(harness.frontend->keys.size(), 1u);  // the key after Enter stays unread
}

TEST(OptionsScreen, RowTextsForEveryValue) {
  EXPECT_EQ(cutModeText(0), "F6        :  COPY");
  EXPECT_EQ(cutModeText(1), "F6        :  CUT");
  EXPECT_EQ(pasteModeText(0), "PASTE     :  all");
  EXPECT_EQ(pasteModeText(1), "PASTE     :  NOT back");
  EXPECT_EQ(pasteModeText(2), "PASTE     :  only in back");
  EXPECT_EQ(pasteBackText(0), "PASTE BACK:  0");
  EXPECT_EQ(pasteBackText(255), "PASTE BACK:  255");
}

// The page as it stands against its golden file.
void expectGoldenPage(const Screen& screen, const std::string& name) {
  // The folder must outlive the comparison, which reads the picture back from the file.
  testing::TempFolder folder;
  testing::writeBytes(folder / "page.png", screenPng(screen));
  EXPECT_TRUE(testing::matchesGolden(name, folder / "page.png"));
}

TEST(GoldenOptionsPage, ChangedValuesLeaveNoTraceOfTheOldTexts) {
  EditorHarness harness;
  // A screen full of colour 3 makes any spot that is not cleared show up in the comparison.
  harness.screen().fillBox(0, 0, 319, 199, 3);  // cleared on entry
  // Cut on, paste "only in back" by going left, back colour 0 -> 255 -> 254 -> 255.
  harness.queue({keys::kRight, keys::kDown, keys::kLeft, keys::kDown, keys::kLeft, keys::kLeft,
                 keys::kRight, "", ""});
  // No key closes the page, because leaving it would take away the picture to be compared.
  EXPECT_THROW(showOptions(harness.editor), ProgramExit);  // the keys ran out on the page
  expectGoldenPage(harness.screen(), "options-after-changes");
}

// The whole page at the start values is the golden file options-at-start.
TEST(OptionsScreen, TheMarkerPointsAtTheFirstRowsText) {
  EditorHarness harness;
  // Up on the first row leaves the marker there, so the page is caught after a key has been
  // handled.
  harness.queue({keys::kUp});
  EXPECT_THROW(showOptions(harness.editor), ProgramExit);
  const Screen& screen = harness.screen();
  // The arrow's shaft runs on the row's y + 2 from x 69 to 77; the row's text starts at 97.
  for (int x = 69; x <= 77; ++x) EXPECT_EQ(screen.readPixel(x, 72), 14) << x;
  // The strip from x 78 to 96 must hold no pixel of the text's colour 15, and the next check finds
  // such pixels from 97 on, which together fix where the text begins.
  EXPECT_EQ(testing::countPixels(screen, 78, 70, 96, 76, 15), 0);
  EXPECT_GT(testing::countPixels(screen, 97, 70, 102, 76, 15), 0);
}

TEST(GoldenOptionsPage, ReopensWithTheValuesInForce) {
  EditorHarness harness;
  // Set directly in the state before the page opens, so a page drawn from start values would not
  // match.
  harness.state().CutMode = 1;
  harness.state().PasteMode = 2;
  harness.state().PasteBackCol = 77;
  // A single request without a key passes before the queue ends, so the picture shows the page as
  // opened, with nothing changed by a key.
  harness.queue({""});
  EXPECT_THROW(showOptions(harness.editor), ProgramExit);
  expectGoldenPage(harness.screen(), "options-reopened");
}

}  // namespace
}  // namespace qw
