#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "editor/EditorScreen.h"
#include "screens/ColourPicker.h"
#include "support/EditorHarness.h"
#include "support/KeyNames.h"
#include "support/ScreenChecks.h"

namespace qw {
namespace {

using testing::EditorHarness;

const std::string kEnterKey(1, keys::kEnter);
const std::string kEscapeKey(1, keys::kEscape);
const std::string kTabKey(1, keys::kTab);

struct Move {
  PickerPosition from;
  std::string key;
  PickerPosition to;
};

void PrintTo(const Move& move, std::ostream* out) {
  *out << testing::keyName(move.key) << " from " << move.from.x << "," << move.from.y;
}

class PickerMoves : public ::testing::TestWithParam<Move> {};

TEST_P(PickerMoves, WrapOverTheFourRowsAndTheShortRow) {
  const Move move = GetParam();
  EXPECT_EQ(movePicker(move.from, move.key), move.to);
}

INSTANTIATE_TEST_SUITE_P(
    Wraps, PickerMoves,
    ::testing::Values(
        Move{{0, 160}, keys::kUp, {0, 180}}, Move{{20, 160}, keys::kUp, {20, 175}},
        Move{{15, 160}, keys::kUp, {15, 180}}, Move{{40, 170}, keys::kUp, {40, 165}},
        Move{{15, 180}, keys::kRight, {0, 180}}, Move{{0, 180}, keys::kLeft, {15, 180}},
        Move{{10, 180}, keys::kDown, {10, 160}}, Move{{10, 175}, keys::kDown, {10, 180}},
        Move{{310, 175}, keys::kDown, {310, 160}}, Move{{310, 160}, keys::kRight, {0, 160}},
        Move{{0, 165}, keys::kLeft, {310, 165}}, Move{{5, 180}, keys::kUp, {5, 175}},
        Move{{50, 160}, "X", {50, 160}}));

// Runs TAB in a redrawn editor with the keys queued for the picker.
void runPicker(EditorHarness& harness, std::initializer_list<std::string> keys) {
  redrawEditor(harness.editor);
  harness.queue(keys);
  harness.press(kTabKey);
}

TEST(ColourPicker, EnterTakesTheColourUnderTheBox) {
  EditorHarness harness;
  // Three rights and one down from colour 0: colour 63 + 3.
  runPicker(harness, {keys::kRight, "", keys::kRight, keys::kRight, keys::kDown, kEnterKey});
  EXPECT_EQ(harness.state().CurCol, 66);
  EXPECT_EQ(harness.state().BackgroundCol, 21);
  EXPECT_EQ(harness.state().PickerX, 15);
  EXPECT_EQ(harness.state().PickerY, 165);
  // The editor is redrawn: the marker surrounds the new cell.
  EXPECT_EQ(harness.screen().readPixel(15, 165), 4);
  EXPECT_EQ(harness.screen().readPixel(20, 170), 4);
  EXPECT_EQ(harness.screen().readPixel(0, 160), 21);
}

TEST(ColourPicker, BTakesTheLineColourAndEscapeTakesNothing) {
  EditorHarness harness;
  runPicker(harness, {keys::kUp, "b"});  // the short row's first cell, colour 252
  EXPECT_EQ(harness.state().BackgroundCol, 252);
  EXPECT_EQ(harness.state().CurCol, 15);
  runPicker(harness, {keys::kRight, kEscapeKey});
  EXPECT_EQ(harness.state().BackgroundCol, 252);
  EXPECT_EQ(harness.state().CurCol, 15);
  EXPECT_EQ(harness.state().PickerX, 5);  // kept after Escape
  EXPECT_EQ(harness.state().PickerY, 180);
}

TEST(ColourPicker, KeepsTheTwoColoursApart) {
  struct Case {
    float curCol, backgroundCol;
    int rights;  // from colour 0
    std::string closingKey;
    float expectedCur, expectedBackground;
  };
  const std::vector<Case> cases{
      {15, 21, 21, kEnterKey, 21, 26},      // choosing the line colour moves the lines up by 5
      {21, 21, 0, kEscapeKey, 21, 26},      // so does Escape after the eyedropper took it
      {253, 253, 0, kEscapeKey, 253, 258},  // with no upper limit
      {15, 21, 22, kEnterKey, 22, 21},
  };
  for (const Case& picker : cases) {
    EditorHarness harness;
    harness.state().CurCol = picker.curCol;
    harness.state().BackgroundCol = picker.backgroundCol;
    redrawEditor(harness.editor);
    for (int i = 0; i < picker.rights; ++i) harness.queue({keys::kRight});
    harness.queue({picker.closingKey});
    harness.press(kTabKey);
    EXPECT_EQ(harness.state().CurCol, picker.expectedCur) << picker.curCol;
    EXPECT_EQ(harness.state().BackgroundCol, picker.expectedBackground) << picker.curCol;
  }
}

TEST(ColourPicker, ShowsTheChosenColourInThePlaceOfCurcol) {
  EditorHarness harness;
  redrawEditor(harness.editor);
  harness.queue({keys::kRight, keys::kRight});
  EXPECT_THROW(harness.press(kTabKey), ProgramExit);  // the keys ran out inside the picker
  // After the second right the status shows colour 2 and the box stands on its cell.
  EXPECT_TRUE(testing::textShows(harness.screen(), 1, 22, "CHOOSECOL: 2 ", 15));
  EXPECT_TRUE(testing::textShows(harness.screen(), 1, 1, "X: 1 Y: 1    ", 15));
  EXPECT_EQ(harness.screen().readPixel(10, 160), 4);
  EXPECT_EQ(harness.screen().readPixel(15, 165), 4);
  // The boxes left behind were erased back to line colour.
  EXPECT_EQ(harness.screen().readPixel(0, 160), 21);
  EXPECT_EQ(harness.screen().readPixel(5, 165), 21);
}

TEST(ColourPicker, OnePressMovesOneCell) {
  EditorHarness harness;
  runPicker(harness, {"", "", keys::kRight, "", "", kEnterKey});
  EXPECT_EQ(harness.state().CurCol, 1);
}

}  // namespace
}  // namespace qw
