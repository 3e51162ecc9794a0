// Every input of the fuzz corpus, through the same body as its fuzz target, in the ordinary
// build: a seed or a committed crash file must keep ending cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/EditorState.h"
#include "fuzz/GifReaderTarget.h"
#include "fuzz/PictureDecodersTarget.h"
#include "fuzz/QuiltReaderTarget.h"
#include "fuzz/QuiltRecoveryTarget.h"
#include "fuzz/RecoveryRecordTarget.h"
#include "fuzz/TileReaderTarget.h"
#include "fuzz/TilesetOrderTarget.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

// The corpus files of one fuzz target, in name order.
std::vector<std::filesystem::path> corpusOf(std::string_view target) {
  // A missing folder makes directory_iterator throw, which fails the test that asked for it.
  const auto folder = std::filesystem::path(QUILTWORKS_SOURCE_DIR) / "fuzz" / "corpus" / target;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // The directory is listed in no fixed order; sorting makes failures appear in the same order on
  // each run.
  std::sort(files.begin(), files.end());
  return files;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CorpusReplay, TheGifReaderDrawsOrRejectsEveryInputWithEveryPixelOnTheCanvasOnce) {
  const auto files = corpusOf("gif_reader");
  // Without this an empty corpus would pass, since the loop would check nothing.
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    // Declared outside the macro so that the result outlives the guarded statement. One input's
    // failure does not stop the rest from being replayed.
    fuzz::GifReplay replay;
    EXPECT_NO_THROW(replay = fuzz::readGifBytes(bytesOf(file))) << file;
    EXPECT_FALSE(replay.pixelsStrayed) << file;
  }
}

TEST(CorpusReplay, ThePictureDecodersDecodeOrRefuseEveryInputKeepingTheirSinksContract) {
  const auto files = corpusOf("picture_decoders");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    // Starts as false, so an input that throws also fails the second check.
    bool clean = false;
    EXPECT_NO_THROW(clean = fuzz::picturesDecodeCleanly(bytesOf(file))) << file;
    EXPECT_TRUE(clean) << file;
  }
}

using TileRows = std::vector<std::vector<float>>;

// What one corpus file must give: the failure's number, or 0 and the tile's rows.
struct TileOutcome {
  int failure = 0;
  // Stays empty unless failure is 0.
  TileRows rows;
};

// The grid is indexed by column and then row, the result by row and then column, which is the
// order of the numbers in the expectations file. As nested vectors, two tiles that differ are
// printed with their values.
TileRows rowsOf(const TileGrid& tile) {
  TileRows rows(TileGrid::kSize);
  for (int y = 0; y < TileGrid::kSize; ++y)
    for (int x = 0; x < TileGrid::kSize; ++x)
      rows[static_cast<std::size_t>(y)].push_back(tile(x, y));
  return rows;
}

// tile_reader.expected, beside the corpus: lines of "#" are comments; then for each file its
// name and failure number, and after a 0 the tile's 225 numbers.
std::map<std::string, TileOutcome> tileExpectations() {
  std::ifstream file(std::filesystem::path(QUILTWORKS_SOURCE_DIR) / "fuzz" / "corpus" /
                     "tile_reader.expected");
  std::stringstream entries;
  // The comments have to go before the parsing, because >> sees no line ends. The newline put back
  // keeps the last number of one line apart from the first of the next.
  for (std::string line; std::getline(file, line);)
    if (!line.starts_with('#')) entries << line << '\n';
  std::map<std::string, TileOutcome> expected;
  std::string name;
  // If the expectations file cannot be opened this loop never runs, and each corpus file is then
  // reported as having no entry.
  while (entries >> name) {
    TileOutcome& outcome = expected[name];
    entries >> outcome.failure;
    // A failure number that cannot be read also leaves 0 here. The tile loop then reads nothing,
    // the check below reports the entry, and the stream's failed state ends the outer loop.
    if (outcome.failure == 0) {
      TileGrid tile;
      for (int y = 0; y < TileGrid::kSize; ++y)
        for (int x = 0; x < TileGrid::kSize; ++x) entries >> tile(x, y);
      outcome.rows = rowsOf(tile);
    }
    if (!entries) ADD_FAILURE() << "tile_reader.expected is cut short in the entry of " << name;
  }
  return expected;
}

// Corpus and expectations must match both ways. An input without an entry is reported at once;
// each entry that finds its input is erased, so whatever remains at the end names a file that the
// corpus lacks.
TEST(CorpusReplay, TheTileReaderGivesEachInputItsExpectedTileOrFailure) {
  const auto files = corpusOf("tile_reader");
  std::map<std::string, TileOutcome> expected = tileExpectations();
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    const auto entry = expected.find(name);
    if (entry == expected.end()) {
      ADD_FAILURE() << name << " has no entry in tile_reader.expected";
      continue;
    }
    // A new folder for each input, so nothing left by an earlier one can be read in its place.
    testing::TempFolder scratch;
    fuzz::TileRead read;
    EXPECT_NO_THROW(read = fuzz::readTileFrom(scratch.path(), bytesOf(file))) << name;
    EXPECT_EQ(read.failure, entry->second.failure) << name;
    // Only a successful read has a tile to compare; for a failure the number alone counts.
    if (entry->second.failure == 0) {
      EXPECT_EQ(rowsOf(read.tile), entry->second.rows) << name;
    }
    // The entry is used up here, so it must not be touched after this line.
    expected.erase(entry);
  }
  for (const auto& [name, outcome] : expected)
    ADD_FAILURE() << "tile_reader.expected names " << name << ", which the corpus lacks";
}

TEST(CorpusReplay, TheQuiltReaderReadsWhatWritesBackTheSameOrSaysWhyNot) {
  const auto files = corpusOf("quilt_reader");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    // False until the target says otherwise, so a throw cannot pass for a clean read.
    bool clean = false;
    EXPECT_NO_THROW(clean = fuzz::quiltReadsCleanly(bytesOf(file))) << file;
    EXPECT_TRUE(clean) << file;
  }
}

// The target does the round trip itself and answers only yes or no; the file name in the message
// tells which input to replay.
TEST(CorpusReplay, TheTilesetOrderReaderReadsWhatWritesBackTheSameOrSaysWhyNot) {
  const auto files = corpusOf("tileset_order");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    bool clean = false;
    EXPECT_NO_THROW(clean = fuzz::tilesetOrderReadsCleanly(bytesOf(file))) << file;
    EXPECT_TRUE(clean) << file;
  }
}

// Both targets take bytes and return a bool, so one body serves them through function pointers.
// Each corpus must hold at least one file, or the test stops there.
TEST(CorpusReplay, TheRecoveryRecordReadersReadWhatWritesBackTheSameOrRefuseIt) {
  for (const auto& [target, readsCleanly] :
       {std::pair{"recovery_record", &fuzz::tileRecordReadsCleanly},
        std::pair{"quilt_recovery", &fuzz::quiltRecordReadsCleanly}}) {
    const auto files = corpusOf(target);
    ASSERT_FALSE(files.empty()) << target;
    for (const auto& file : files) {
      bool clean = false;
      EXPECT_NO_THROW(clean = readsCleanly(bytesOf(file))) << file;
      EXPECT_TRUE(clean) << file;
    }
  }
}

}  // namespace
}  // namespace qw
