// The unsaved quilt's record, kept beside the tile's when the editor keeps those.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/QuiltRecovery.h"
#include "files/TileFile.h"
#include "platform/RecoveryHost.h"
#include "screens/QuiltScreen.h"
#include "support/CapturedErrors.h"
#include "support/EditorHarness.h"

namespace qw {
namespace {

using testing::CapturedErrors;
using testing::EditorHarness;

const std::string kEnter(1, keys::kEnter);
const std::string kEscape(1, keys::kEscape);

// An editor that keeps records in the folder's "records", the tile A.tsv in the folder.
struct RecordingHarness : EditorHarness {
  RecordingHarness() : EditorHarness("A") {
    TileGrid tile;
    tile.fill(40);
    folder.write("A.tsv", tileFileText(tile));
    start();
    keepRecordsIn(editor);
  }
  void keepRecordsIn(Editor& which) {
    which.recovery.emplace(
        RecoveryStore(folder / "records", std::cerr,
                      RecordOwnership{thisRunsOwner(), [](const RecordOwner&) { return false; }}));
  }
  std::vector<std::filesystem::path> records() const {
    std::vector<std::filesystem::path> found;
    if (!std::filesystem::exists(folder / "records")) return found;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "records"))
      if (entry.path().filename().string().starts_with("quilt-")) found.push_back(entry.path());
    return found;
  }
  // The same folder after a crash: a second editor, as a new run would start.
  void inQuiltOfNewRun(Editor& next, std::initializer_list<std::string> keys) {
    keepRecordsIn(next);
    queue(keys);
    next.state.LastKey = keys::upperCased(keys::kQuilt);
    dispatchKey(next);
  }
};

TEST(QuiltRecovery, AnUnsavedQuiltIsOfferedBackToTheNextRun) {
  RecordingHarness harness;
  harness.queue({" ", keys::kRight, " ", ">", kEscape});
  harness.press(keys::kQuilt);
  ASSERT_EQ(harness.records().size(), 1u);
  const Quilt unsaved = harness.editor.quilt->quilt;

  Editor next(harness.platform);
  harness.inQuiltOfNewRun(next, {"Y", kEscape});
  EXPECT_EQ(next.quilt->quilt, unsaved);
  EXPECT_TRUE(next.quilt->hasUnsavedChanges());
  // Saved, the record goes.
  harness.queue({"A", "M", "A", "P", kEnter, kEscape});
  next.state.LastKey = keys::upperCased(keys::kQuilt);
  dispatchKey(next);
  EXPECT_TRUE(harness.records().empty());
}

TEST(QuiltRecovery, NDeletesTheRecordAndADamagedOneIsSaidAndLeft) {
  RecordingHarness harness;
  harness.queue({" ", kEscape});
  harness.press(keys::kQuilt);
  ASSERT_EQ(harness.records().size(), 1u);
  Editor declined(harness.platform);
  harness.inQuiltOfNewRun(declined, {"N", kEscape});
  EXPECT_TRUE(declined.quilt->quilt.cell(0, 0).empty());
  EXPECT_TRUE(harness.records().empty());

  harness.queue({keys::kRight, " ", kEscape});
  harness.press(keys::kQuilt);
  ASSERT_EQ(harness.records().size(), 1u);
  const std::filesystem::path record = harness.records().front();
  std::string text =
      harness.folder.read(std::filesystem::relative(record, harness.folder.path()).string());
  text.resize(text.size() - 6);  // the end line cut off
  { std::ofstream(record, std::ios::binary | std::ios::trunc) << text; }
  CapturedErrors errors;
  Editor next(harness.platform);
  harness.inQuiltOfNewRun(next, {kEscape});  // no question: ESC leaves the quilt
  EXPECT_NE(errors.take().find("ignored: line"), std::string::npos);
  EXPECT_TRUE(next.quilt->quilt.cell(1, 0).empty());
  EXPECT_TRUE(std::filesystem::exists(record));
}

TEST(QuiltRecovery, NothingIsWrittenWhereRecordsAreNotKept) {
  EditorHarness harness("A");
  harness.folder.write("A.tsv", tileFileText(TileGrid()));
  harness.start();
  harness.queue({" ", kEscape});
  harness.press(keys::kQuilt);
  EXPECT_TRUE(harness.editor.quilt->hasUnsavedChanges());
  EXPECT_FALSE(std::filesystem::exists(harness.folder / "records"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(harness.folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace qw
