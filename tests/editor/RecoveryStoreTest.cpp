#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/RecoveryStore.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using ::testing::HasSubstr;
using testing::TempFolder;

RecoveryRecord sampleRecord(std::string key) {
  RecoveryRecord record{std::move(key), "CAVE", "../TILES/", {}};
  for (int x = 0; x < TileGrid::kSize; ++x)
    for (int y = 0; y < TileGrid::kSize; ++y) record.tile(x, y) = static_cast<float>(x * 16 + y);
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
  EXPECT_TRUE(got.tile == expected.tile);
}

struct StoreFixture {
  TempFolder folder;
  std::ostringstream messages;
  RecoveryStore store{folder / "state" / "quiltworks", messages};
};

TEST(RecoveryStore, AWrittenRecordReadsBackWholeAndIsGoneOnceRemoved) {
  // Keys and names are bytes: blanks, line ends, '%' and bytes above 127 must survive.
  for (const std::string key : {"/home/u/tiles/CAVE.TSV", "/a b/%41\n\r/\xE9t\xE9/", "/t/"}) {
    StoreFixture fixture;
    RecoveryRecord record = sampleRecord(key);
    record.name = "MY CAVE%";
    ASSERT_TRUE(fixture.store.write(record));
    const std::optional<RecoveryRecord> read = fixture.store.read(key);
    ASSERT_TRUE(read) << fixture.messages.str();
    expectSame(*read, record);
    fixture.store.remove(key);
    EXPECT_FALSE(fixture.store.read(key));
    EXPECT_EQ(fixture.messages.str(), "");
    EXPECT_TRUE(std::filesystem::is_empty(fixture.store.folder()));
  }
}

TEST(RecoveryStore, EachKeyHasItsOwnRecord) {
  StoreFixture fixture;
  RecoveryRecord cave = sampleRecord("/t/CAVE.TSV");
  RecoveryRecord sky = sampleRecord("/t/SKY.TSV");
  sky.name = "SKY";
  sky.tile.fill(7);
  const RecoveryRecord untitled{"/t/", "UNTITLED", "", {}};
  for (const RecoveryRecord& record : {cave, sky, untitled})
    ASSERT_TRUE(fixture.store.write(record));
  EXPECT_NE(fixture.store.fileFor(cave.key), fixture.store.fileFor(sky.key));
  fixture.store.remove(sky.key);
  EXPECT_FALSE(fixture.store.read(sky.key));
  expectSame(*fixture.store.read(cave.key), cave);
  expectSame(*fixture.store.read(untitled.key), untitled);
  EXPECT_FALSE(fixture.store.read("/t/OTHER.TSV"));
  fixture.store.remove("/t/OTHER.TSV");  // nothing to remove is no problem
  EXPECT_EQ(fixture.messages.str(), "");
}

TEST(RecoveryStore, AWriteReplacesTheOldRecordOfTheKey) {
  StoreFixture fixture;
  RecoveryRecord record = sampleRecord("/t/CAVE.TSV");
  ASSERT_TRUE(fixture.store.write(record));
  record.tile(5, 5) = 99;
  ASSERT_TRUE(fixture.store.write(record));
  expectSame(*fixture.store.read(record.key), record);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fixture.store.folder()),
                          std::filesystem::directory_iterator()),
            1);
}

// Every way a record's text can be wrong; each is passed over with one line naming the file.
TEST(RecoveryStore, ACorruptRecordIsIgnoredWithAMessage) {
  const std::string key = "/t/CAVE.TSV";
  const std::string good = recoveryRecordText(sampleRecord(key));
  const auto replaced = [&](std::string_view from, std::string_view to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::vector<std::pair<std::string, std::string>> table = {
      {"", "ends early"},
      {"quiltworks recovery 2\n" + good.substr(good.find('\n') + 1), "not a recovery record"},
      {good.substr(0, good.size() - 1), "ends early"},
      {good.substr(0, good.size() / 2), ""},
      {good + "junk\n", "more after the tile"},
      {replaced("\nname CAVE", "\nnom CAVE"), "no name line"},
      {replaced("\nname CAVE", "\nname "), "empty name"},
      {replaced("\nname CAVE", "\nname CA%00VE"), "NUL byte"},
      {replaced("\nname CAVE", "\nname CA%4"), "escape"},
      {replaced("\nname CAVE", "\nname CA%G1"), "escape"},
      {replaced("\n-3,", "\nx,"), "no number"},
      {replaced("\n-3,", "\n,"), "no number"},
      {replaced("\n-3,", "\nnan,"), "no number"},
      {replaced("\n-3,", "\ninf,"), "no number"},
      {replaced("\n-3,", "\n1e99,"), "no number"},
      {replaced("\n-3,", "\n1.2.3,"), "no number"},
      {replaced("\n-3,", "\n1e,"), "no number"},
      {replaced("\n-3,", "\n-3,4,"), "wrong length"},
      {replaced("\n-3,2.5,", "\n-3,"), "wrong length"},
      {replaced("key /t/CAVE.TSV", "key /t/SKY.TSV"), "another tile"},
      {std::string(100 * 1024, 'x'), "too large"},
      {std::string("\0\xff\n\n", 4), "not a recovery record"},
  };
  for (const auto& [text, reason] : table) {
    StoreFixture fixture;
    std::filesystem::create_directories(fixture.store.folder());
    fixture.folder.write("state/quiltworks/" + fixture.store.fileFor(key).filename().string(),
                         text);
    EXPECT_FALSE(fixture.store.read(key)) << text;
    EXPECT_THAT(fixture.messages.str(),
                HasSubstr(fixture.store.fileFor(key).string() + " ignored: "))
        << text;
    EXPECT_THAT(fixture.messages.str(), HasSubstr(reason)) << text;
  }
}

TEST(RecoveryStore, AFolderOrAFifoInARecordsPlaceIsIgnored) {
  const std::string key = "/t/CAVE.TSV";
  for (const bool fifo : {false, true}) {
    StoreFixture fixture;
    std::filesystem::create_directories(fixture.store.folder());
    const std::filesystem::path path = fixture.store.fileFor(key);
    if (fifo) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else {
      std::filesystem::create_directory(path);
    }
    EXPECT_FALSE(fixture.store.read(key));
    EXPECT_THAT(fixture.messages.str(), HasSubstr("ignored"));
  }
}

TEST(RecoveryStore, AFolderThatCannotBeWrittenIsReportedOnceAndEndsNothing) {
  StoreFixture fixture;
  fixture.folder.write("state", "a file where the folder should be");
  const RecoveryRecord record = sampleRecord("/t/CAVE.TSV");
  EXPECT_FALSE(fixture.store.write(record));
  EXPECT_FALSE(fixture.store.write(record));
  const std::string messages = fixture.messages.str();
  EXPECT_THAT(messages, HasSubstr("cannot keep the unsaved tile"));
  EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
  EXPECT_FALSE(fixture.store.read(record.key));
}

}  // namespace
}  // namespace qw
