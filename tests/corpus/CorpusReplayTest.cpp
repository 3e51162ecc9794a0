// Every input of the fuzz corpus, through the same body as its fuzz target, in the ordinary
// build: a seed or a committed crash file must keep ending cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "fuzz/GifReaderTarget.h"
#include "fuzz/PictureDecodersTarget.h"
#include "fuzz/QuiltReaderTarget.h"
#include "fuzz/TileReaderTarget.h"
#include "fuzz/TilesetOrderTarget.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

// The corpus files of one fuzz target, in name order.
std::vector<std::filesystem::path> corpusOf(std::string_view target) {
  const auto folder = std::filesystem::path(QUILTWORKS_SOURCE_DIR) / "fuzz" / "corpus" / target;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CorpusReplay, TheGifReaderDrawsOrRejectsEveryInputWithEveryPixelOnTheCanvasOnce) {
  const auto files = corpusOf("gif_reader");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    fuzz::GifReplay replay;
    EXPECT_NO_THROW(replay = fuzz::readGifBytes(bytesOf(file))) << file;
    EXPECT_FALSE(replay.pixelsStrayed) << file;
  }
}

TEST(CorpusReplay, ThePictureDecodersDecodeOrRefuseEveryInputKeepingTheirSinksContract) {
  const auto files = corpusOf("picture_decoders");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    bool clean = false;
    EXPECT_NO_THROW(clean = fuzz::picturesDecodeCleanly(bytesOf(file))) << file;
    EXPECT_TRUE(clean) << file;
  }
}

TEST(CorpusReplay, TheTileReaderReadsOrRaisesAFailureForEveryInput) {
  const auto files = corpusOf("tile_reader");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    testing::TempFolder scratch;
    int outcome = -1;
    EXPECT_NO_THROW(outcome = fuzz::readTileBytes(scratch.path(), bytesOf(file))) << file;
    EXPECT_GE(outcome, 0) << file;
  }
}

TEST(CorpusReplay, TheQuiltReaderReadsWhatWritesBackTheSameOrSaysWhyNot) {
  const auto files = corpusOf("quilt_reader");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    bool clean = false;
    EXPECT_NO_THROW(clean = fuzz::quiltReadsCleanly(bytesOf(file))) << file;
    EXPECT_TRUE(clean) << file;
  }
}

TEST(CorpusReplay, TheTilesetOrderReaderReadsWhatWritesBackTheSameOrSaysWhyNot) {
  const auto files = corpusOf("tileset_order");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    bool clean = false;
    EXPECT_NO_THROW(clean = fuzz::tilesetOrderReadsCleanly(bytesOf(file))) << file;
    EXPECT_TRUE(clean) << file;
  }
}

}  // namespace
}  // namespace qw
