#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/Keys.h"
#include "support/EditorHarness.h"

namespace qw {
namespace {

using testing::EditorHarness;

const std::string kEnter(1, keys::kEnter);
const std::string kEscape(1, keys::kEscape);

std::string caveFile() {
  std::string file;
  for (int row = 0; row < 15; ++row) file += "7,7,7,7,7,7,7,7,7,7,7,7,7,7,7\r\n";
  return file;
}

// A command of the editor screen, with the keys its own screens read.
struct Step {
  std::string key;
  std::vector<std::string> answers;
  bool unsavedAfter;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

// Each case starts from a fresh editor with a pixel set, so the tile differs from the empty
// one it started with, and the folder holds CAVE.TSV (all 7).
const std::vector<Case> kCases = {
    // CAVE.TSV is not the tile's own file, so the save asks first.
    {"a save with S", {{"S", {"c", "a", "v", "e", kEnter, "n", "y"}, false}}},
    {"a save over another file refused", {{"S", {"c", "a", "v", "e", kEnter, "n", "n"}, true}}},
    {"a save with A, then S after a change",
     {{"A", {"t", kEnter, "n"}, false}, {"W", {}, true}, {"S", {}, false}}},
    {"DATA lines are not a save", {{"A", {"t", kEnter, "y"}, true}}},
    {"an escaped name prompt", {{"A", {kEscape}, true}}},
    // The changed tile is given up only after the question.
    {"a load, then a change", {{"L", {"y", kEnter}, false}, {"W", {}, true}}},
    {"a cancelled load", {{"L", {"y", kEscape}, true}}},
    {"a load refused", {{"L", {"n"}, true}}},
    {"a new tile", {{"N", {"y"}, false}}},
    {"a new tile refused", {{"N", {"n"}, true}}},
    {"a change after a save undone",
     {{"S", {"u", kEnter, "n"}, false}, {"W", {}, true}, {keys::kF5, {}, false}}},
};

TEST(UnsavedChanges, FollowTheTileSinceItWasLastLoadedSavedOrStarted) {
  for (const Case& testCase : kCases) {
    SCOPED_TRACE(testCase.name);
    EditorHarness harness;
    harness.folder.write("CAVE.TSV", caveFile());
    harness.start();
    EXPECT_FALSE(harness.editor.tileHasUnsavedChanges());
    harness.press(" ");
    EXPECT_TRUE(harness.editor.tileHasUnsavedChanges());
    for (const Step& step : testCase.steps) {
      for (const auto& answer : step.answers) harness.queue({answer});
      harness.press(step.key);
      EXPECT_EQ(harness.editor.tileHasUnsavedChanges(), step.unsavedAfter) << "after " << step.key;
    }
  }
}

TEST(UnsavedChanges, StartWithTheTileNamedOnTheCommandLine) {
  testing::TempFolder folder;
  folder.write("CAVE.TSV", caveFile());
  Platform platform(
      folder.path(),
      [](const Screen&) {
        auto frontend = std::make_unique<testing::QueuedFrontend>();
        frontend->keys = {" "};
        return frontend;
      },
      "cave");
  Editor editor(platform);
  startEditor(editor);
  EXPECT_EQ(editor.state.Tile(0, 0), 7);
  EXPECT_FALSE(editor.tileHasUnsavedChanges());
}

}  // namespace
}  // namespace qw
