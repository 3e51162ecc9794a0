/*
 * Exercises recovery records for unsaved tiles: their text form, the one file a store keeps for
 * its own run, and the files of other runs that it finds, judges live or gone, and retires. The
 * stores work in temporary folders, and their messages go to a string stream, so a test can check
 * both what was left on disk and what was reported. Other runs are played by planted files or by a
 * second store with another pid on the same folder. Whether a run is live comes from a callback
 * that compares pids, so the answer does not depend on real processes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/RecoveryStore.h"
#include "platform/BackgroundTask.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

// The store's messages gathered as text, for a test to read.
ErrorSink sinkInto(std::ostringstream& messages) {
  // The stream is captured by reference, so it must outlive every store that holds this sink.
  return [&messages](std::string_view text) { messages << text; };
}

using ::testing::HasSubstr;
using testing::TempFolder;

// The record has neither owner nor stamp; a test that needs them sets them itself.
RecoveryRecord sampleRecord(std::string key) {
  RecoveryRecord record{std::move(key), "CAVE", "../TILES/", "/home/u/work/", {}, {}, {}};
  // The cells get different numbers, (0,1) being 1 and (1,0) being 16, so swapped axes or a
  // shifted row cannot compare equal.
  for (int x = 0; x < TileGrid::kSize; ++x)
    for (int y = 0; y < TileGrid::kSize; ++y) record.tile(x, y) = static_cast<float>(x * 16 + y);
  // Values that whole-number text would lose: a negative, a fraction, a very large number and one
  // with no exact binary form. They also open the first tile row as "-3,2.5,", which the table of
  // corrupt records searches for.
  record.tile(0, 0) = -3;
  record.tile(1, 0) = 2.5f;
  record.tile(2, 0) = 1e30f;
  record.tile(3, 0) = 0.1f;
  return record;
}

void expectSame(const RecoveryRecord& got, const RecoveryRecord& expected) {
  EXPECT_EQ(got.key, expected.key);
  EXPECT_EQ(got.name, expected.name);
  EXPECT_EQ(got.folder, expected.folder);
  EXPECT_EQ(got.worked, expected.worked);
  EXPECT_EQ(got.owner, expected.owner);
  EXPECT_EQ(got.stamp, expected.stamp);
  EXPECT_TRUE(got.tile == expected.tile);
}

// The corrupt-record table looks for this pid as "pid 4242" in the written text, so the two must
// change together.
const RecordOwner kGone{4242, "host", "user", "boot/17"};
const RecordOwner kRunning{4343, "host", "user", "boot/18"};

// Runs are told apart by pid only: kRunning still goes, every other one is gone.
RecordOwnership ownershipAs(long pid) {
  return {RecordOwner{pid, "host", "user", "boot/" + std::to_string(pid)},
          [](const RecordOwner& owner) { return owner.pid == kRunning.pid; }};
}

// The order of the members matters: the store is built from the folder and the stream, and goes
// before them on destruction. It is given no thread runner, and several tests read its files and
// messages straight after keep, without finish.
struct StoreFixture {
  TempFolder folder;
  std::ostringstream messages;
  RecoveryStore store{folder / "state" / "quiltworks", sinkInto(messages), ownershipAs(1)};

  // A record file of another run, as that run would have left it.
  void plant(const std::string& name, const std::string& text) {
    // A test may plant before the store has written anything, when this folder does not exist yet.
    std::filesystem::create_directories(store.folder());
    folder.write("state/quiltworks/" + name, text);
  }
  std::string ownText() const { return folder.read("state/quiltworks/" + store.ownFileName()); }
};

TEST(RecoveryRecordText, ARecordReadsBackWhole) {
  // Keys, names and owners are bytes: blanks, line ends, '%' and bytes above 127 must survive.
  for (const std::string key : {"/home/u/tiles/CAVE.TSV", "/a b/%41\n\r/\xE9t\xE9/", "/t/"}) {
    // A literal "%41" in the key shows whether '%' itself is escaped: a writer that left it bare
    // would have it read back as "A".
    RecoveryRecord record = sampleRecord(key);
    record.name = "MY CAVE%";
    record.owner = RecordOwner{99, "h o%st", "\xE9l\xE8ve", ""};
    // Each key goes through without a stamp and then with one holding a negative number, so both
    // the absent and the signed case are covered.
    for (const std::optional<FileStamp>& stamp :
         {std::optional<FileStamp>(), std::optional<FileStamp>(FileStamp{1, 2, 3, -4, 5})}) {
      record.stamp = stamp;
      expectSame(parseRecoveryRecord(recoveryRecordText(record)), record);
    }
  }
}

// Records an earlier version wrote still come back, as records of runs that are gone.
TEST(RecoveryRecordText, ARecordOfTheKindWithoutOwnerReads) {
  // This kind has no pid, user or stamp line. Its folder is empty, which is accepted here, while
  // an empty name is refused in the corrupt-record table.
  std::string text = "quiltworks recovery 1\nkey /t/CAVE.TSV\nname CAVE\nfolder \n";
  for (int y = 0; y < 15; ++y) text += "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\n";
  const RecoveryRecord record = parseRecoveryRecord(text);
  EXPECT_EQ(record.key, "/t/CAVE.TSV");
  EXPECT_FALSE(record.owner);
  EXPECT_FALSE(record.stamp);
  // Column 14 of a row is its fifteenth number, 15; with the axes swapped the cell would read 4.
  EXPECT_EQ(record.tile(14, 3), 15);
}

TEST(RecoveryStore, TheOwnRecordFollowsKeepAndDropAndIsPrivate) {
  StoreFixture fixture;
  RecoveryRecord record = sampleRecord("/t/CAVE.TSV");
  fixture.store.keep(record);
  record.tile(5, 5) = 99;
  fixture.store.keep(record);
  // The file is read only after finish, which waits for the writes asked for so far.
  fixture.store.finish();
  // The record was passed in without an owner; the store writes its own, so the expected record
  // takes it from self().
  record.owner = fixture.store.self();
  expectSame(parseRecoveryRecord(fixture.ownText()), record);
  EXPECT_EQ(std::filesystem::status(fixture.store.folder()).permissions(),
            std::filesystem::perms::owner_all);
  EXPECT_EQ(
      std::filesystem::status(fixture.store.folder() / fixture.store.ownFileName()).permissions(),
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The own record is no record to offer: it is not found among the others.
  EXPECT_TRUE(fixture.store.records().empty());
  fixture.store.drop();
  fixture.store.finish();
  // The folder itself stays, but nothing may be left in it, neither the record nor any file used
  // while writing it.
  EXPECT_TRUE(std::filesystem::is_empty(fixture.store.folder()));
  EXPECT_EQ(fixture.messages.str(), "");
}

TEST(RecoveryStore, AFolderOpenToOthersIsMadePrivateAtTheFirstWrite) {
  StoreFixture fixture;
  std::filesystem::create_directories(fixture.store.folder());
  // Set explicitly, because the umask may have trimmed the mode that create_directories gave the
  // folder.
  std::filesystem::permissions(fixture.store.folder(), std::filesystem::perms::all);
  fixture.store.keep(sampleRecord("/t/CAVE.TSV"));
  fixture.store.finish();
  EXPECT_EQ(std::filesystem::status(fixture.store.folder()).permissions(),
            std::filesystem::perms::owner_all);
}

// On a thread of its own the writer may skip states, but what it leaves is the last one asked.
TEST(RecoveryStore, AWriterThreadLeavesTheLatestState) {
  TempFolder folder;
  std::ostringstream messages;
  RecoveryStore store(folder / "records", sinkInto(messages), ownershipAs(1), runOnOwnThread);
  RecoveryRecord record = sampleRecord("/t/CAVE.TSV");
  for (int step = 0; step < 300; ++step) {
    record.tile(7, 7) = static_cast<float>(step);
    store.keep(record);
  }
  // Steps run from 0 to 299, so once finish returns the file must hold 299, however many states in
  // between were skipped.
  store.finish();
  EXPECT_EQ(parseRecoveryRecord(folder.read("records/" + store.ownFileName())).tile(7, 7), 299);
  // The drop comes after all the keeps and must win over them: a late write would leave a file in
  // the folder.
  store.drop();
  store.finish();
  EXPECT_TRUE(std::filesystem::is_empty(folder / "records")) << messages.str();
}

TEST(RecoveryStore, TwoRunsOnOneTileKeepTwoRecordsAndADropTouchesOnlyItsOwn) {
  StoreFixture fixture;
  // Same folder and same tile key, but pid 2 instead of 1; the owner is what sets the two files
  // apart.
  RecoveryStore other(fixture.store.folder(), sinkInto(fixture.messages), ownershipAs(2));
  RecoveryRecord mine = sampleRecord("/t/CAVE.TSV");
  RecoveryRecord theirs = mine;
  theirs.tile.fill(7);
  fixture.store.keep(mine);
  other.keep(theirs);
  EXPECT_NE(fixture.store.ownFileName(), other.ownFileName());
  // Each store lists the other's record and not its own, so one entry is expected although two
  // files exist. The ASSERT stops the test before front() could be called on an empty list.
  ASSERT_EQ(fixture.store.records().size(), 1u);
  EXPECT_TRUE(fixture.store.records().front().record.tile == theirs.tile);
  fixture.store.drop();
  // The other store's own file is still there, but it does not list that one, so it now finds
  // nothing.
  ASSERT_EQ(other.records().size(), 0u);
  ASSERT_EQ(fixture.store.records().size(), 1u);
  EXPECT_EQ(fixture.store.records().front().fileName, other.ownFileName());
}

TEST(RecoveryStore, ARunsRecordIsRetiredOnlyWhenItIsGoneAndTheOwnOneIsInPlace) {
  StoreFixture fixture;
  RecoveryRecord live = sampleRecord("/t/CAVE.TSV");
  live.owner = kRunning;
  RecoveryRecord gone = live;
  gone.owner = kGone;
  fixture.plant("tile-live.recovery", recoveryRecordText(live));
  fixture.plant("tile-gone.recovery", recoveryRecordText(gone));
  // Retired while the own record cannot be written (a folder holds its name): both stay.
  const std::filesystem::path own = fixture.store.folder() / fixture.store.ownFileName();
  // A directory under the file's name makes the write fail even when the tests run as root, which
  // mere permissions would not.
  std::filesystem::create_directory(own);
  fixture.store.keep(sampleRecord("/t/CAVE.TSV"));
  std::vector<FoundRecord> found = fixture.store.records();
  ASSERT_EQ(found.size(), 2u);
  for (const FoundRecord& record : found) {
    EXPECT_EQ(fixture.store.isLive(record), record.fileName == "tile-live.recovery");
    // Both records are handed over, the live one too, so the store itself has to tell which may go
    // and when.
    fixture.store.retire(record);
  }
  EXPECT_EQ(fixture.store.records().size(), 2u);
  std::filesystem::remove(own);
  // With the name free again this write succeeds, and the retirement asked for earlier takes
  // effect without a second call to retire. The live run's record survives although it was handed
  // over as well.
  fixture.store.keep(sampleRecord("/t/CAVE.TSV"));
  found = fixture.store.records();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.front().fileName, "tile-live.recovery");
}

// Every way a record's text can be wrong; each is passed over with one line naming the file,
// once per run, and left as it is.
TEST(RecoveryStore, ACorruptRecordIsIgnoredWithAMessageAndNeverRewritten) {
  RecoveryRecord sample = sampleRecord("/t/CAVE.TSV");
  // Owner and stamp are set so that the text has pid and stamp lines for the table to damage.
  sample.owner = kGone;
  sample.stamp = FileStamp{1, 2, 3, 4, 5};
  const std::string good = recoveryRecordText(sample);
  // Changes the first match only; the leading line end in the patterns ties them to the start of a
  // line. If a pattern is missing, find gives npos and replace throws std::out_of_range, so a
  // changed text format fails the test instead of passing an undamaged record.
  const auto replaced = [&](std::string_view from, std::string_view to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Each row pairs a damaged text with a part of the message it must cause; an empty part accepts
  // any reason, as for the text cut in half. Tile rows need exactly 15 numbers: "-3,4," for "-3,"
  // makes 16 and "-3," for "-3,2.5," makes 14. 1e99 is well formed but beyond the range of a
  // float. The last row gives its length of 4 because the text starts with a NUL, where a plain
  // literal would end.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"", "ends early"},
      {"quiltworks recovery 9\n" + good.substr(good.find('\n') + 1), "not a recovery record"},
      {good.substr(0, good.size() - 1), "ends early"},
      {good.substr(0, good.size() / 2), ""},
      {good + "junk\n", "more after the tile"},
      {replaced("\nname CAVE", "\nnom CAVE"), "no name line"},
      {replaced("\nname CAVE", "\nname "), "empty name"},
      {replaced("\nname CAVE", "\nname CA%00VE"), "NUL byte"},
      {replaced("\nname CAVE", "\nname CA%4"), "escape"},
      {replaced("\nname CAVE", "\nname CA%G1"), "escape"},
      {replaced("\npid 4242", "\npid 42x"), "bad number"},
      {replaced("\npid 4242", "\nuser x"), "no pid line"},
      {replaced("\nstamp 1 2 3 4 5", "\nstamp 1 2 3 4"), "bad stamp"},
      {replaced("\nstamp 1 2 3 4 5", "\nstamp 1 2 3 4 5 6"), "bad stamp"},
      {replaced("\nstamp 1 2 3 4 5", "\nstamp 1 2 x 4 5"), "bad number"},
      {replaced("\nstamp 1 2 3 4 5", "\nstump"), "no stamp line"},
      {replaced("\n-3,", "\nx,"), "no number"},
      {replaced("\n-3,", "\n,"), "no number"},
      {replaced("\n-3,", "\nnan,"), "no number"},
      {replaced("\n-3,", "\ninf,"), "no number"},
      {replaced("\n-3,", "\n1e99,"), "no number"},
      {replaced("\n-3,", "\n1.2.3,"), "no number"},
      {replaced("\n-3,", "\n1e,"), "no number"},
      {replaced("\n-3,", "\n-3,4,"), "wrong length"},
      {replaced("\n-3,2.5,", "\n-3,"), "wrong length"},
      {std::string(100 * 1024, 'x'), "too large"},
      {std::string("\0\xff\n\n", 4), "not a recovery record"},
  };
  for (const auto& [text, reason] : table) {
    // A fresh store for each row, since one that has already reported tile-bad.recovery stays
    // silent about it later.
    StoreFixture fixture;
    fixture.plant("tile-bad.recovery", text);
    EXPECT_TRUE(fixture.store.records().empty()) << text;
    const std::string messages = fixture.messages.str();
    EXPECT_THAT(messages,
                HasSubstr((fixture.store.folder() / "tile-bad.recovery").string() + " ignored: "))
        << text;
    EXPECT_THAT(messages, HasSubstr(reason)) << text;
    // A write of the store's own record and a second listing must neither repeat the message nor
    // touch the damaged file.
    fixture.store.keep(sampleRecord("/t/CAVE.TSV"));
    EXPECT_TRUE(fixture.store.records().empty());
    EXPECT_EQ(fixture.messages.str(), messages) << "reported twice: " << text;
    EXPECT_EQ(fixture.folder.read("state/quiltworks/tile-bad.recovery"), text);
  }
}

TEST(RecoveryStore, AFolderAFifoOrALinkInARecordsPlaceIsIgnored) {
  RecoveryRecord gone = sampleRecord("/t/CAVE.TSV");
  gone.owner = kGone;
  for (const std::string kind : {"folder", "fifo", "link"}) {
    StoreFixture fixture;
    // The target holds a well-formed record, so a link that was followed would show up as a found
    // record. Its own name is not taken for a record's.
    fixture.plant("target", recoveryRecordText(gone));
    const std::filesystem::path path = fixture.store.folder() / "tile-odd.recovery";
    if (kind == "fifo") {
      // Opening a FIFO for reading normally blocks until a writer comes, so a store that opened it
      // that way would hang here.
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (kind == "folder") {
      std::filesystem::create_directory(path);
    } else {
      // The relative target is resolved from the link's own folder, where "target" lies.
      std::filesystem::create_symlink("target", path);
    }
    EXPECT_TRUE(fixture.store.records().empty()) << kind;
    EXPECT_THAT(fixture.messages.str(), HasSubstr("tile-odd.recovery ignored")) << kind;
  }
}

// A link at the own record's name, made before the first write, is neither followed nor
// replaced.
TEST(RecoveryStore, TheOwnRecordIsNeverWrittenThroughALink) {
  StoreFixture fixture;
  fixture.plant("victim", "the user's own");
  std::filesystem::create_symlink(fixture.folder / "state/quiltworks/victim",
                                  fixture.store.folder() / fixture.store.ownFileName());
  fixture.store.keep(sampleRecord("/t/CAVE.TSV"));
  fixture.store.keep(sampleRecord("/t/SKY.TSV"));
  EXPECT_EQ(fixture.folder.read("state/quiltworks/victim"), "the user's own");
  EXPECT_TRUE(std::filesystem::is_symlink(fixture.store.folder() / fixture.store.ownFileName()));
  const std::string messages = fixture.messages.str();
  EXPECT_THAT(messages, HasSubstr("cannot keep the unsaved tile"));
  // Two keeps fail but one line end is counted: the failure is reported once, not at each write.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
}

TEST(RecoveryStore, AFolderThatCannotBeWrittenIsReportedOnceAndEndsNothing) {
  StoreFixture fixture;
  // A plain file named "state" makes it impossible to create "state/quiltworks" beneath it.
  fixture.folder.write("state", "a file where the folder should be");
  const RecoveryRecord record = sampleRecord("/t/CAVE.TSV");
  fixture.store.keep(record);
  RecoveryRecord changed = record;
  // The second record differs from the first, so a missing second message cannot be explained by
  // an unchanged tile.
  changed.tile.fill(1);
  fixture.store.keep(changed);
  const std::string messages = fixture.messages.str();
  EXPECT_THAT(messages, HasSubstr("cannot keep the unsaved tile"));
  EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
  EXPECT_TRUE(fixture.store.records().empty());
}

}  // namespace
}  // namespace qw
