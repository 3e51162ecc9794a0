// The unsaved quilt's record, kept beside the tile's when the editor keeps those.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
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

// This run, and runs of other processes: every other run counts as gone unless it is live.
RecordOwner runOf(long pid) {
  RecordOwner owner = thisRunsOwner();
  owner.pid = pid;
  return owner;
}

// Holds the store's writes until the test lets them run, as a thread of its own would.
class HeldRunner final : public TaskRunner {
 public:
  explicit HeldRunner(std::function<void()> task) : task_(std::move(task)) {}
  void request() override { ++asked; }
  void finish() override { runAsked(); }
  void runAsked() {
    if (asked > 0) task_();
    asked = 0;
  }
  int asked = 0;

 private:
  std::function<void()> task_;
};

// An editor that keeps records in the folder's "records", the tile A.tsv in the folder.
struct RecordingHarness : EditorHarness {
  RecordingHarness() : EditorHarness("A") {
    TileGrid tile;
    tile.fill(40);
    folder.write("A.tsv", tileFileText(tile));
    start();
    keepRecordsIn(editor, thisRunsOwner());
  }
  void keepRecordsIn(Editor& which, RecordOwner owner, bool othersLive = false,
                     const RecoveryStore::RunnerMaker& makeRunner = runInPlace) {
    which.recovery.emplace(RecoveryStore(
        folder / "records", standardError(),
        RecordOwnership{std::move(owner), [othersLive](const RecordOwner&) { return othersLive; }},
        makeRunner));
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
    keepRecordsIn(next, runOf(thisRunsOwner().pid + 1));
    inQuiltOf(next, keys);
  }
  void inQuiltOf(Editor& which, std::initializer_list<std::string> keys) {
    queue(keys);
    which.state.LastKey = keys::upperCased(keys::kQuilt);
    dispatchKey(which);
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
  // The next run's own record took the found one's place; saved, it goes.
  ASSERT_EQ(harness.records().size(), 1u);
  EXPECT_EQ(harness.records().front().filename(), next.recovery->store.ownQuiltFileName());
  harness.inQuiltOf(next, {"A", "M", "A", "P", kEnter, kEscape});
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

  harness.keepRecordsIn(harness.editor, runOf(thisRunsOwner().pid + 2));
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

// Two live runs on one quilt each keep a record of their own; neither offers the other's, and
// a save removes only the saving run's.
TEST(QuiltRecovery, TwoRunsOnOneQuiltKeepTwoRecordsAndASaveRemovesOnlyItsOwn) {
  RecordingHarness harness;
  harness.keepRecordsIn(harness.editor, runOf(101), true);
  harness.inQuiltOf(harness.editor, {" ", kEscape});
  Editor second(harness.platform);
  second.state.FileName = "A";
  harness.keepRecordsIn(second, runOf(102), true);
  harness.inQuiltOf(second, {keys::kRight, " ", kEscape});  // no question: the first run is live
  ASSERT_EQ(harness.records().size(), 2u);
  EXPECT_TRUE(second.quilt->quilt.cell(0, 0).empty());

  harness.inQuiltOf(harness.editor, {"A", "M", "A", "P", kEnter, kEscape});
  ASSERT_EQ(harness.records().size(), 1u);
  EXPECT_EQ(harness.records().front().filename(), second.recovery->store.ownQuiltFileName());
}

// The record is written by the store's runner, never by the key that changed the quilt: with
// the runner held, a change leaves the disk as it was until the runner goes.
TEST(QuiltRecovery, TheKeyThatChangesTheQuiltWritesNothingItself) {
  RecordingHarness harness;
  HeldRunner* runner = nullptr;
  harness.keepRecordsIn(harness.editor, thisRunsOwner(), false,
                        [&runner](std::function<void()> task) {
                          auto made = std::make_unique<HeldRunner>(std::move(task));
                          runner = made.get();
                          return made;
                        });
  harness.inQuiltOf(harness.editor, {" ", keys::kRight, " ", kEscape});
  EXPECT_TRUE(harness.records().empty());
  EXPECT_GT(runner->asked, 0);
  runner->runAsked();
  ASSERT_EQ(harness.records().size(), 1u);
  const std::string text =
      harness.folder.read("records/" + harness.records().front().filename().string());
  EXPECT_TRUE(text.starts_with("quiltworks quilt recovery 2\r\nkey "));
  EXPECT_NE(text.find("\r\npid " + std::to_string(thisRunsOwner().pid) + "\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("cell 1 0 r0 A.tsv\r\n"), std::string::npos);
  // Private, as the tile's records are.
  namespace fs = std::filesystem;
  EXPECT_EQ(fs::status(harness.records().front()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(harness.folder / "records").permissions() & fs::perms::all,
            fs::perms::owner_all);
}

// A record of the first kind, without an owner, is a gone run's: offered, and taken over by Y.
TEST(QuiltRecovery, ARecordOfTheFirstKindIsStillOffered) {
  RecordingHarness harness;
  const std::string key = (std::filesystem::absolute(harness.folder.path()) / "untitled.quilt")
                              .lexically_normal()
                              .string();
  std::filesystem::create_directories(harness.folder / "records");
  harness.folder.write("records/quilt-0123456789abcdef.recovery",
                       "quiltworks quilt recovery 1\r\nkey " + key +
                           "\r\nquiltworks quilt 1\r\nsize 2 1\r\ncell 1 0 m90 A.tsv\r\nend\r\n");
  harness.inQuiltOf(harness.editor, {"Y", kEscape});
  EXPECT_EQ(harness.editor.quilt->quilt.cell(1, 0), (QuiltCell{"A.tsv", {1, true}}));
  ASSERT_EQ(harness.records().size(), 1u);
  EXPECT_EQ(harness.records().front().filename(),
            harness.editor.recovery->store.ownQuiltFileName());
}

// The tile's records and the quilt's share a folder: a quilt record is no damaged tile record.
TEST(QuiltRecovery, AQuiltRecordIsNotReadAsATilesRecord) {
  RecordingHarness harness;
  harness.keepRecordsIn(harness.editor, runOf(thisRunsOwner().pid + 1));
  harness.inQuiltOf(harness.editor, {" ", kEscape});
  ASSERT_EQ(harness.records().size(), 1u);
  Editor next(harness.platform);
  harness.keepRecordsIn(next, thisRunsOwner());
  CapturedErrors errors;
  EXPECT_TRUE(next.recovery->store.records().empty());
  EXPECT_EQ(errors.take(), "");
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
