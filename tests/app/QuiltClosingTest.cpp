#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/ExitStatus.h"
#include "app/MainLoop.h"
#include "editor/Keys.h"
#include "files/TileFile.h"
#include "support/EditorHarness.h"

namespace qw {
namespace {

using testing::EditorHarness;
using testing::kCloseRequest;

const std::string kEsc(1, keys::kEscape);
const std::string kEnter(1, keys::kEnter);
const std::string kTab(1, keys::kTab);

// A whole run from start-up over the keys in a folder holding A.tsv, until it ends.
struct EditorRun {
  EditorHarness harness;
  int status = -1;

  explicit EditorRun(const std::vector<std::string>& keys) {
    harness.folder.write("A.tsv", tileFileText(TileGrid()));
    for (const auto& key : keys) harness.queue({key});
    try {
      runEditor(harness.editor);
    } catch (const ProgramExit& exit) {
      status = exitStatus(exit.reason);
    }
  }
  std::vector<std::uint8_t> pixels() const {
    const auto shown = harness.platform.screen.pixels();
    return {shown.begin(), shown.end()};
  }
};

// Into the quilt, A.tsv chosen and put in the first cell: the quilt changed, the tile did not.
const std::vector<std::string> kChangedQuilt = {" ", keys::kQuilt, kTab, kEnter, " "};

std::vector<std::string> after(const std::vector<std::string>& start,
                               const std::vector<std::string>& more) {
  std::vector<std::string> keys = start;
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

TEST(ClosingWithAQuilt, UnchangedEndsTheRunAtOnceEvenOnTheQuiltScreen) {
  const EditorRun run({" ", keys::kQuilt, kCloseRequest, "Q"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.harness.frontend->keys, std::deque<std::string>{"Q"});
}

TEST(ClosingWithAQuilt, ChangedAsksTheQuitQuestionBackOnTheEditorScreen) {
  const EditorRun closed(after(kChangedQuilt, {kEsc, kCloseRequest, "X", "Z"}));
  const EditorRun escaped(after(kChangedQuilt, {kEsc, kEsc, "X", "Z"}));
  EXPECT_TRUE(closed.harness.frontend->keys.empty());  // the question took X and Z
  EXPECT_EQ(closed.pixels(), escaped.pixels());
  EXPECT_EQ(closed.harness.editor.state.LastKey, "Z");
  // A close on the quilt screen is held there until the editor screen is back.
  const EditorRun held(after(kChangedQuilt, {kCloseRequest, "K", kEsc, "X", "Z"}));
  EXPECT_TRUE(held.harness.frontend->keys.empty());
  EXPECT_EQ(held.pixels(), escaped.pixels());
  // Saved on the way, the quilt lets the close end the run.
  const EditorRun saved(
      after(kChangedQuilt, {kCloseRequest, "A", "M", "A", "P", kEnter, kEsc, "Q"}));
  EXPECT_EQ(saved.status, 0);
  EXPECT_EQ(saved.harness.frontend->keys, std::deque<std::string>{"Q"});
}

}  // namespace
}  // namespace qw
