// The GIF reader's decoding, through the codec alone: a span of bytes in, a canvas sink out.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "codecs/GifReader.h"
#include "support/GifCanvas.h"
#include "support/GifFixtures.h"
#include "support/PixelDifference.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

// posix_spawnp has to be handed the environment. runConvert passes this one, so the child gets the
// same variables as the test, PATH among them.
extern char** environ;

namespace qw {
namespace {

using testing::asSubBlocks;
using testing::bytesOf;
using testing::CanvasSink;
using testing::CodePacker;
using testing::firstDifference;
using testing::GifBytes;
using testing::GifPicture;

// Length of a whole canvas at one byte per pixel, for the tests that build their expected picture
// by hand.
constexpr int kScreenPixels = kGifCanvasWidth * kGifCanvasHeight;

// The reader on its own: the bytes through a span, the picture onto a canvas sink.
class GifReaderTest : public ::testing::Test {
 protected:
  // Returns true for a picture drawn whole and also for one cut short, so a true result does not
  // prove that the stream was complete; the pixel checks after it have to show that. Every other
  // outcome counts as a rejection.
  bool read(const std::string& bytes) {
    SpanReader input(bytesOf(bytes));
    // Several tests read many files in one body. A fresh sink keeps the pixels, colour map and
    // fault count of one read out of the next.
    sink = CanvasSink{};
    const GifOutcome outcome = readGif(input, kGif87aImport, kGifCanvas, sink);
    const bool drawn = outcome == GifOutcome::kDrawn || outcome == GifOutcome::kCutShort;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(sink.faults, 0);
    return drawn;
  }

  // Compares inside EXPECT_TRUE so that a failure prints one place and not two whole canvases. The
  // message is only built when the comparison fails.
  void expectScreen(const std::vector<std::uint8_t>& expected) {
    EXPECT_TRUE(sink.canvas == expected)
        << "first difference at " << firstDifference(sink.canvas, expected, kGifCanvasWidth);
  }

  void expectColourMap(const std::vector<std::uint8_t>& map) { EXPECT_EQ(sink.colourMap, map); }

  // The canvas is stored row after row. Neither coordinate is checked: an x past the right edge
  // would read from the next row.
  int pixel(int x, int y) const {
    return sink.canvas[static_cast<std::size_t>(y) * kGifCanvasWidth + static_cast<std::size_t>(x)];
  }

  // Used only by the ImageMagick test, as the place where convert writes its files.
  testing::TempFolder folder;
  // Holds the result of the latest read(); expectScreen, expectColourMap and pixel all look at it.
  CanvasSink sink;
};

// Extensions before the image are skipped; nothing after its code stream is looked at.
TEST_F(GifReaderTest, ExtensionsBeforeTheImageAreSkippedAndNothingAfterItIsRead) {
  GifBytes file;
  file.width = 3;
  file.codeStream = asSubBlocks(testing::lzwEncode({1, 2, 3}, 8));
  // The first extension has sub-blocks of 3 and 2 bytes, and the second holds a comma and a
  // semicolon, the marks of an image and of the file's end, so a reader must hop by block sizes
  // and not search for marks. The third has no sub-block at all. The lengths are explicit because
  // the strings contain zero bytes, and the literal is split before "abc" because those letters
  // would otherwise be read as more hex digits.
  file.blocksBeforeImage = std::string(
                               "!\xFE\x03"
                               "abc\x02"
                               ",;\0",
                               10) +
                           std::string("!\xF9\x04\x01\x02\x03\x04\0", 8) +
                           std::string("!\x01\0", 3);
  // The comma here opens a second image descriptor, 5 by 5 at the origin. A reader that went on
  // past the first image would find it on top of the three pixels checked below.
  file.trailer = std::string("\0\x7F,\0\0\0\0\x05\0\x05\0\x80\x08", 13);
  ASSERT_TRUE(read(file.bytes()));
  EXPECT_EQ(pixel(0, 0), 1);
  EXPECT_EQ(pixel(1, 0), 2);
  EXPECT_EQ(pixel(2, 0), 3);
}

// --- differential: giflib's encoder and decoder ---

struct PictureCase {
  // Also becomes the test's name, so it must be unique and made of letters, digits or underscores.
  const char* what;
  // The image may lie partly or wholly off the canvas; only the overlap is expected to show.
  int left;
  int top;
  int width;
  int height;
  bool interlaced;
  // One less than the bits of a colour: 7 gives a map of 256 colours, 3 gives 16 and 0 gives 2.
  int colourBits;
};

// GoogleTest finds this by argument lookup and prints the name in place of the struct's raw bytes.
void PrintTo(const PictureCase& shape, std::ostream* out) {
  *out << shape.what;
}

class GiflibDifferential : public GifReaderTest,
                           public ::testing::WithParamInterface<PictureCase> {};

// Noise goes through giflib's encoder, then the same bytes go through giflib's decoder and through
// the reader. The expected canvas and colour map come from the decoded reference, so the two
// decoders are compared on identical input.
TEST_P(GiflibDifferential, DrawsExactlyWhatGiflibDecodes) {
  const PictureCase& shape = GetParam();
  const GifPicture source = testing::noisePicture(shape.left, shape.top, shape.width, shape.height,
                                                  shape.interlaced, shape.colourBits, 1234);
  const std::string bytes = testing::encodeWithGiflib(source);
  // The fixture reads with the GIF87a import settings, so the encoder must really have written
  // that signature.
  ASSERT_EQ(bytes.substr(0, 6), "GIF87a");
  const GifPicture reference = testing::decodeWithGiflib(bytes);
  // Settles first that giflib's round trip is lossless; a later failure then points at the reader
  // and not at the reference.
  ASSERT_EQ(reference.image.pixels, source.image.pixels);

  ASSERT_TRUE(read(bytes));
  expectScreen(testing::expectedScreen(reference));
  expectColourMap(reference.colourMap);
}

// The sizes are chosen around a 320 by 200 canvas. CutAtRightAndBottom spans 290 to 340 and 185 to
// 225, so 30 columns and 15 rows stay visible. The four interlace passes start at rows 0, 4, 2 and
// 1, so an image of two rows has no row in the second and third passes.
INSTANTIATE_TEST_SUITE_P(
    Pictures, GiflibDifferential,
    ::testing::Values(PictureCase{"FullScreenNoise256", 0, 0, 320, 200, false, 7},
                      PictureCase{"FullScreenNoiseInterlaced", 0, 0, 320, 200, true, 7},
                      PictureCase{"SmallAtOriginKeepsBackgroundAround", 0, 0, 100, 50, false, 3},
                      PictureCase{"WiderAndTallerIsCut", 0, 0, 400, 260, false, 7},
                      // Every pass draws its rows on the screen, not only the first one.
                      PictureCase{"InterlacedTallerThanScreenDrawsEveryPass", 0, 0, 333, 411, true,
                                  7},
                      PictureCase{"InterlacedBelowTop50", 7, 50, 61, 37, true, 5},
                      PictureCase{"CutAtRightAndBottom", 290, 185, 50, 40, false, 4},
                      PictureCase{"InterlacedCutAtBottom", 5, 150, 40, 90, true, 6},
                      PictureCase{"TwoColours", 5, 7, 64, 64, false, 0},
                      PictureCase{"FourColoursInterlaced", 0, 0, 17, 13, true, 1},
                      PictureCase{"OnePixel", 319, 199, 1, 1, false, 7},
                      PictureCase{"OneRowInterlaced", 3, 3, 100, 1, true, 7},
                      // Passes that hold none of the rows are skipped, not drawn below the image.
                      PictureCase{"TwoRowsInterlaced", 9, 20, 40, 2, true, 7},
                      PictureCase{"FourRowsInterlaced", 9, 20, 40, 4, true, 7},
                      PictureCase{"EntirelyOffScreen", 400, 0, 20, 20, false, 7},
                      PictureCase{"BelowTheScreen", 0, 250, 20, 20, true, 7},
                      PictureCase{"TallNarrowNoise", 100, 0, 3, 5000, false, 7}),
    [](const auto& test) { return std::string(test.param.what); });

// --- our own streams: what giflib's encoder never writes ---

TEST_F(GifReaderTest, FullTableWithoutClearCodeKeepsDecoding) {
  // Once all 4096 codes are taken no string can be added and the codes stay 12 bits wide. The
  // reader has to go on decoding with the table as it stands.
  const GifPicture source = testing::noisePicture(0, 0, 320, 200, false, 7, 99);
  const std::string bytes = testing::encodeOurselves(source, 8, {.clearWhenFull = false});
  // giflib must accept the stream first, so that a mistake in our own encoder is not blamed on the
  // reader.
  ASSERT_EQ(testing::decodeWithGiflib(bytes).image.pixels, source.image.pixels);
  ASSERT_TRUE(read(bytes));
  expectScreen(testing::expectedScreen(source));
}

// Sizes 0 and 1 cannot carry their own first table codes; 2 is the format's least.
TEST_F(GifReaderTest, EveryMinimumCodeSizeFrom2To11DecodesTheLowBytes) {
  // Codes start one bit wider than the minimum size, so size 11 starts at 12 bits, already the
  // widest a code can be.
  for (int codeSize = 2; codeSize <= 11; ++codeSize) {
    SCOPED_TRACE(codeSize);
    // Odd sizes are interlaced and even ones are not, which covers both row orders without
    // doubling the runs.
    GifPicture picture = testing::noisePicture(3, 4, 90, 70, codeSize % 2 == 1, 7, 7);
    // From size 9 on, pixel values can pass 255, more than a canvas byte holds. The value 300, for
    // example, has the low byte 44.
    picture.image.pixels = testing::noisePixels(90 * 70, 1 << codeSize, 11);
    for (bool clearWhenFull : {true, false}) {
      ASSERT_TRUE(
          read(testing::encodeOurselves(picture, codeSize, {.clearWhenFull = clearWhenFull})));
      expectScreen(testing::expectedScreen(picture));
    }
  }
}

TEST_F(GifReaderTest, StreamWithoutLeadingClearCode) {
  // Eight colours at code size 3: 8 is the clear code, 9 the end code and 10 the first free one.
  // Without a clear code in front, the reader must have its table in that state before the first
  // code arrives.
  const GifPicture source = testing::noisePicture(0, 0, 50, 50, false, 2, 3);
  ASSERT_TRUE(read(testing::encodeOurselves(source, 3, {.clearAtStart = false})));
  expectScreen(testing::expectedScreen(source));
}

// The longest strings the table can hold (4094 pixels) are drawn whole, without the stack
// running over: a plain colour, rows much wider than the screen, the table full.
TEST_F(GifReaderTest, LongestStringsFitTheStack) {
  // In a plain colour each new string is one pixel longer than the last, and a clear code would
  // start them short again, so none is written. Even strings of 1 up to 4094 pixels add up to
  // 8,382,465, and 65535 * 130 = 8,519,550 pixels are more than that.
  GifPicture picture;
  picture.colourBits = 7;
  picture.background = 1;
  picture.colourMap = testing::rampColourMap(7);
  picture.image = {0, 0, 65535, 130, false, std::vector<int>(65535 * 130, 42)};
  ASSERT_TRUE(read(testing::encodeOurselves(picture, 8, {.clearWhenFull = false})));
  expectScreen(testing::expectedScreen(picture));
}

// Hand-made code streams, all codes 9 bits wide, onto a 6 x 1 image over background 200.
struct StreamCase {
  const char* what;
  // Each one is packed in 9 bits, so a stream has to end or clear long before its table reaches
  // code 512, where the width would grow to 10.
  std::vector<int> codes;
  std::vector<int> drawn;  // the pixels from (0, 0) on; the rest stays background
};

// The clear code follows the 256 plain values of code size 8 and the end code comes next, which
// makes 258 the first table code.
constexpr int kClear = 256;
constexpr int kEnd = 257;

// In the plain stream, 1 then 2 defines 258 as "1 2", so 258 draws 1, 2. In the second, 258
// arrives while it is being defined: it is the previous string plus that string's own first pixel,
// 1 1. After a clear code in the middle the numbering starts over, so 3 then 258 draws 3, 3, 3.
TEST_F(GifReaderTest, HandMadeStreams) {
  const std::vector<StreamCase> cases = {
      {"a plain stream", {kClear, 1, 2, 258, kEnd}, {1, 2, 1, 2}},
      {"the code being defined", {kClear, 1, 258, kEnd}, {1, 1, 1}},
      {"two clear codes in a row", {kClear, kClear, 1, 2, kEnd}, {1, 2}},
      {"a clear code in the middle", {kClear, 1, 2, kClear, 3, 258, kEnd}, {1, 2, 3, 3, 3}},
      {"only clear and end", {kClear, kEnd}, {}},
      {"end right after clear, data after it", {kClear, kEnd, 5, 6}, {}},
      {"a code above the next free slot stops", {kClear, 1, 2, 300, 3}, {1, 2}},
      {"a code two above the next free slot", {kClear, 1, 2, 260, 3}, {1, 2}},
      // A table code with no previous string would link a code to itself.
      {"a table code right after clear", {kClear, 258, 1, 258, 258}, {}},
      {"a table code after a clear in the middle", {kClear, 4, kClear, 258, 1}, {4}},
      {"no end code", {kClear, 1, 2}, {1, 2}},
      {"pixels past the image's end are not drawn",
       {kClear, 1, 2, 3, 4, 5, 6, 7, 8, kEnd},
       {1, 2, 3, 4, 5, 6}},
  };
  for (const StreamCase& stream : cases) {
    SCOPED_TRACE(stream.what);
    CodePacker packer;
    for (int code : stream.codes) packer.put(code, 9);
    GifBytes file;
    file.width = 6;
    file.background = 200;
    file.codeStream = asSubBlocks(packer.bytes());
    // True for the broken streams too: a bad code ends the picture but does not reject the file.
    ASSERT_TRUE(read(file.bytes()));
    // Starting from background everywhere also checks the image's undrawn pixels and the canvas
    // around it.
    std::vector<std::uint8_t> expected(kScreenPixels, 200);
    for (std::size_t i = 0; i < stream.drawn.size(); ++i) {
      expected[i] = static_cast<std::uint8_t>(stream.drawn[i]);
    }
    expectScreen(expected);
  }
}

// An image without area still counts as drawn: the background fills the canvas, and the five
// pixels in the stream must land nowhere.
TEST_F(GifReaderTest, ZeroWidthOrHeightDrawsNothing) {
  for (auto [width, height] : {std::pair{0, 5}, std::pair{5, 0}}) {
    GifBytes file;
    file.width = width;
    file.height = height;
    file.background = 3;
    file.codeStream = asSubBlocks(testing::lzwEncode({1, 2, 1, 2, 1}, 8));
    ASSERT_TRUE(read(file.bytes()));
    expectScreen(std::vector<std::uint8_t>(kScreenPixels, 3));
  }
}

// A file cut anywhere in its code stream (inside a sub-block or at a block's size byte)
// shows a leading part of the picture in file order over the background, and is no rejection.
TEST_F(GifReaderTest, FileCutAnywhereInTheStreamShowsWhatCameBefore) {
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "sequential");
    GifPicture picture = testing::noisePicture(20, 30, 40, 30, interlaced, 3, 17);
    // The 16-colour noise stays below 16, so 200 cannot be a drawn pixel. The counting below
    // relies on that.
    picture.background = 200;
    const std::string bytes = testing::encodeOurselves(picture, 4);
    std::vector<std::pair<int, int>> order;  // screen positions in file order
    for (int y : testing::rowsInFileOrder(picture.image.height, interlaced)) {
      for (int x = 0; x < picture.image.width; ++x) order.emplace_back(x, y);
    }
    // 13 bytes of signature and screen descriptor, 16 colours of 3 bytes, then 10 bytes of image
    // descriptor and the code size byte: 72 in all. The first cut therefore leaves a complete
    // header and an empty stream.
    const std::size_t streamStart = 13 + 3 * 16 + 11;
    std::size_t previouslyDrawn = 0;
    // The last round cuts nothing, so the loop ends on the complete file.
    for (std::size_t cut = streamStart; cut <= bytes.size(); ++cut) {
      ASSERT_TRUE(read(bytes.substr(0, cut))) << "cut at " << cut;
      std::size_t drawn = 0;
      // Counts the unbroken run of correct pixels in file order. It stops at the first background
      // pixel, since no source pixel has that value.
      while (drawn < order.size()) {
        const auto [x, y] = order[drawn];
        const int expected = picture.image.pixels[static_cast<std::size_t>(y) * 40 + x];
        if (pixel(20 + x, 30 + y) != expected) break;
        ++drawn;
      }
      // Everything after that run must be untouched, which rules out gaps and wrongly decoded
      // pixels.
      for (std::size_t rest = drawn; rest < order.size(); ++rest) {
        const auto [x, y] = order[rest];
        ASSERT_EQ(pixel(20 + x, 30 + y), 200) << "cut at " << cut;
      }
      // One more byte may add pixels but must never take any away.
      ASSERT_GE(drawn, previouslyDrawn) << "cut at " << cut;
      previouslyDrawn = drawn;
    }
    EXPECT_EQ(previouslyDrawn, order.size());
  }
}

// --- ImageMagick's pictures ---

// Runs convert directly, without a shell; false when it cannot be run.
bool runConvert(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string program = "convert";
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  // The pointers lead into the copies, because argv needs writable characters. The vector must not
  // change or go out of scope before the spawn.
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // The result is an error number, not -1 with errno. A child that starts but does not end with 0
  // also makes this function return false.
  if (posix_spawnp(&child, "convert", nullptr, nullptr, argv.data(), environ) != 0) return false;
  return testing::waitForChild(child, "convert") == 0;
}

TEST_F(GifReaderTest, ImageMagickPicturesMatchGiflib) {
  // The third picture reaches row 170 + 40 = 210 and so is cut at the bottom of a 200-row canvas;
  // the fourth is larger than the canvas both ways.
  const std::vector<std::vector<std::string>> pictures = {
      {"-seed", "7", "-size", "320x200", "plasma:fractal", "+dither", "-colors", "256"},
      {"-seed", "8", "-size", "320x200", "plasma:fractal", "-colors", "200", "-interlace", "GIF"},
      {"-size", "60x40", "gradient:blue-yellow", "-colors", "16", "-page", "+250+170"},
      {"-size", "400x300", "pattern:checkerboard", "-colors", "2"},
  };
  int made = 0;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    std::vector<std::string> arguments = pictures[i];
    const std::string name = "magick" + std::to_string(i) + ".gif";
    // The prefix chooses the format. The .gif ending alone would let convert write GIF89a.
    arguments.push_back("GIF87:" + (folder / name).string());
    if (!runConvert(arguments)) continue;
    ++made;
    SCOPED_TRACE(name);
    const std::string bytes = folder.read(name);
    ASSERT_EQ(bytes.substr(0, 6), "GIF87a");
    const GifPicture reference = testing::decodeWithGiflib(bytes);
    ASSERT_TRUE(read(bytes));
    expectScreen(testing::expectedScreen(reference));
    expectColourMap(reference.colourMap);
  }
  // The skip leaves the test here, so the last check runs only when convert worked at least once;
  // a picture missing then is a failure.
  if (made == 0) GTEST_SKIP() << "ImageMagick's convert could not be run";
  EXPECT_EQ(made, static_cast<int>(pictures.size()));
}

}  // namespace
}  // namespace qw
