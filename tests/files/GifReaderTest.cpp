/*
 * Writes GIF bytes into a temporary folder, has showGifFile draw them on a Screen, and compares
 * pixels, palette and return value with results worked out apart from the reader. The bytes come
 * from GifBytes with single fields changed, from giflib's encoder, from the fixtures' own encoder
 * for streams giflib does not write, and from ImageMagick when it can be run. The fixture holds
 * the folder, the Files rooted in it and the Screen, and tests that loop reuse them. A loop
 * therefore also checks that a read replaces what the previous one drew.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "files/GifImport.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/Screen.h"
#include "support/GifFixtures.h"
#include "support/TempFolder.h"

// POSIX leaves this declaration to the program. It stands outside the namespaces because inside qw
// it would name a different variable from the C library's.
extern char** environ;

namespace qw {
namespace {

using testing::asSubBlocks;
using testing::CodePacker;
using testing::GifBytes;
using testing::GifPicture;

constexpr int kScreenPixels = Screen::kWidth * Screen::kHeight;

// Returns a copy, so a test can keep the picture from before a read and compare it with the screen
// afterwards.
std::vector<std::uint8_t> pixelsOf(const Screen& screen) {
  return {screen.pixels().begin(), screen.pixels().end()};
}

// Where two screens first differ, so a failure names a pixel instead of dumping 64000.
std::string firstDifference(const std::vector<std::uint8_t>& actual,
                            const std::vector<std::uint8_t>& expected) {
  // Turns a flat index into a column and a row: at a width of 320, index 643 is (3, 2). The loop
  // stops at the shorter of the two vectors.
  for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
    if (actual[i] != expected[i]) {
      return "(" + std::to_string(i % Screen::kWidth) + ", " + std::to_string(i / Screen::kWidth) +
             ") is " + std::to_string(actual[i]) + ", expected " + std::to_string(expected[i]);
    }
  }
  // Reached only when the common part is equal, so the sizes are all that can still differ.
  return actual.size() == expected.size() ? "none" : "sizes differ";
}

// GoogleTest builds a new fixture for each test, so folder, files and screen start fresh there,
// but not between the rounds of a loop inside one test.
class GifReaderTest : public ::testing::Test {
 protected:
  // The bytes go to pic.gif whatever name is passed; name only decides what the reader is asked
  // for. That lets a test ask for "pic" or an empty name while a good file lies in the folder.
  bool read(const std::string& bytes, std::string_view name = "pic.gif") {
    folder.write("pic.gif", bytes);
    return showGifFile(screen, files, name);
  }

  void expectScreen(const std::vector<std::uint8_t>& expected) {
    const auto actual = pixelsOf(screen);
    // Comparing inside EXPECT_TRUE keeps GoogleTest from printing both vectors, and the text after
    // it is built only when the check fails.
    EXPECT_TRUE(actual == expected) << "first difference at " << firstDifference(actual, expected);
  }

  // The palette holds the map's entries at a quarter, and the default colours beyond it.
  void expectPalette(const std::vector<std::uint8_t>& map) {
    for (std::size_t i = 0; i < 256; ++i) {
      PaletteEntry expected = defaultPalette()[i];
      // The map is a flat list of red, green and blue bytes, so its length has to be a multiple of
      // three. With 16 colours it has 48 bytes: entry 15 starts at 45 and comes from the map,
      // entry 16 would start at 48 and is expected to be the default. An empty map expects 256
      // defaults.
      if (3 * i < map.size()) {
        expected = {static_cast<std::uint8_t>(map[3 * i] / 4),
                    static_cast<std::uint8_t>(map[3 * i + 1] / 4),
                    static_cast<std::uint8_t>(map[3 * i + 2] / 4)};
      }
      EXPECT_EQ(screen.palette()[i], expected) << "entry " << i;
    }
  }

  // Opening another file works only once the reader has closed its own.
  void expectFileClosed() {
    folder.write("other.bin", "x");
    EXPECT_NO_THROW(files.openForBytes("other.bin"));
    // Closes the probe file again, since this check runs once per case in the rejection loop.
    files.closeAllFiles();
  }

  // Members are built in this order and destroyed in reverse: files needs folder's path when it is
  // built, and is gone before the folder is.
  testing::TempFolder folder;
  Files files{folder.path()};
  Screen screen;
};

// --- rejections ---

struct RejectionCase {
  const char* what;
  std::string bytes;
  // A view that does not own its text; the cases below give it string literals, which outlive the
  // test.
  std::string_view message;  // empty: none printed
};

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. Each starts
// from a default GifBytes, which the reader accepts unchanged, so a rejection comes from the
// fields the lambda sets.
std::string withField(void (*change)(GifBytes&)) {
  GifBytes file;
  change(file);
  return file.bytes();
}

std::vector<RejectionCase> rejectionCases() {
  const std::string valid = GifBytes{}.bytes();
  // 6 signature bytes and 7 of screen descriptor, then 256 colours of 3 bytes: 781. The image
  // descriptor follows with 10 bytes, so a cut at afterMap + 5 falls inside it, and one at
  // afterMap + 10 ends just before the minimum code size.
  const std::size_t afterMap = 13 + 3 * 256;
  return {
      {"a GIF89a file", withField([](GifBytes& f) { f.signature = "GIF89a"; }),
       "Not a GIF87a file."},
      {"a lower-case signature", withField([](GifBytes& f) { f.signature = "gif87a"; }),
       "Not a GIF87a file."},
      {"a file shorter than the signature", "GIF8", "Not a GIF87a file."},
      {"an empty file", "", "Not a GIF87a file."},
      {"a reserved byte of 1", withField([](GifBytes& f) { f.reserved = 1; }),
       "Bad screen descriptor."},
      {"a reserved byte without a colour map", withField([](GifBytes& f) {
         f.reserved = 0x80;
         f.screenFlags = 0;
       }),
       "Bad screen descriptor."},
      {"a screen descriptor cut short", valid.substr(0, 11), "Bad screen descriptor."},
      {"a colour map cut short", valid.substr(0, 13 + 100), "Bad screen descriptor."},
      {"the trailer before any image", withField([](GifBytes& f) { f.blocksBeforeImage = ";"; }),
       "Unknown extension type."},
      {"a block byte of 0",
       withField([](GifBytes& f) { f.blocksBeforeImage = std::string(1, '\0'); }),
       "Unknown extension type."},
      {"a file that ends after the colour map", valid.substr(0, afterMap),
       "Unknown extension type."},
      {"a file that ends inside an extension", withField([](GifBytes& f) {
                                                 // The sub-block announces 5 bytes but the cut leaves
                                                 // only "ab". The literal is split because a and b
                                                 // are hex digits and would otherwise be read as part
                                                 // of the \x05 escape.
                                                 f.blocksBeforeImage =
                                                     "!\xFE\x05"
                                                     "ab";
                                               }).substr(0, afterMap + 5),
       "Unknown extension type."},
      {"a local colour map", withField([](GifBytes& f) { f.imageFlags = 0x80; }),
       "Can't handle local colormaps."},
      {"a local colour map, interlaced", withField([](GifBytes& f) { f.imageFlags = 0xC7; }),
       "Can't handle local colormaps."},
      {"an image descriptor cut short", valid.substr(0, afterMap + 5), ""},
      {"no minimum code size", valid.substr(0, afterMap + 10), ""},
      {"a minimum code size of 12", withField([](GifBytes& f) { f.minimumCodeSize = 12; }), ""},
      {"a minimum code size of 255", withField([](GifBytes& f) { f.minimumCodeSize = 255; }), ""},
  };
}

// The expected picture comes from a second Screen given the same pixel, cursor position and
// message. The pixel at (100, 150) would vanish if the reader filled in the background before it
// had checked the headers.
TEST_F(GifReaderTest, RejectedFilesPrintTheirMessageAndLeaveTheScreenAlone) {
  for (const RejectionCase& rejection : rejectionCases()) {
    SCOPED_TRACE(rejection.what);
    // Wipes the message the previous case printed; the expected screen is new in each round and
    // has none of it.
    screen.clearScreen();
    screen.plotPixel(100, 150, 77);
    screen.locateText(3, 4);
    Screen expected;
    expected.plotPixel(100, 150, 77);
    expected.locateText(3, 4);
    // Cases without a message must leave even the text cursor where it was, which the row and
    // column checks below confirm.
    if (!rejection.message.empty()) expected.printText(rejection.message, true);

    EXPECT_FALSE(read(rejection.bytes));
    expectScreen(pixelsOf(expected));
    EXPECT_EQ(screen.textRow(), expected.textRow());
    EXPECT_EQ(screen.textColumn(), expected.textColumn());
    EXPECT_EQ(screen.palette(), defaultPalette());
    expectFileClosed();
  }
}

TEST_F(GifReaderTest, RejectionMessageGoesToTheTextScreenWhenItShows) {
  screen.setTextMode();
  screen.locateText(5, 7);
  EXPECT_FALSE(read(withField([](GifBytes& f) { f.signature = "GIF89a"; })));
  const auto cells = screen.textCells();
  const std::string_view message = "Not a GIF87a file.";
  // locateText counts from 1 and the cells from 0, so row 5, column 7 is 4 full rows plus 6 cells.
  const std::size_t start = 4 * Screen::kWideTextColumns + 6;
  EXPECT_EQ(std::string(cells.begin() + start, cells.begin() + start + message.size()), message);
  EXPECT_EQ(screen.mode(), Screen::Mode::Text);
  // The cursor was on row 5, so the message must be followed by a move to the next line.
  EXPECT_EQ(screen.textRow(), 6);
}

TEST_F(GifReaderTest, EmptyNameIsRejectedWithoutReadingAndANameWithoutDotGetsGif) {
  // A set pixel makes the screen differ from a blank one, so clearing it would be noticed.
  screen.plotPixel(1, 1, 9);
  const auto before = pixelsOf(screen);
  EXPECT_FALSE(read(GifBytes{}.bytes(), ""));
  expectScreen(before);

  // The folder holds pic.gif and no file called pic, so success shows that the extension was
  // added.
  EXPECT_TRUE(read(GifBytes{}.bytes(), "pic"));
  expectFileClosed();
}

// A missing file is reported by a thrown Failure, unlike a malformed one, for which showGifFile
// returns false.
TEST_F(GifReaderTest, MissingFileIsAFailure53) {
  try {
    showGifFile(screen, files, "absent.gif");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kFileNotFound);
  }
}

// --- palette, background, blocks ---

TEST_F(GifReaderTest, SixteenColourMapProgramsOnlyItsEntriesAtAQuarter) {
  // Colour bits of 3 mean 2^(3+1) = 16 colours, so the map covers entries 0 to 15.
  GifPicture picture = testing::noisePicture(10, 20, 30, 40, false, 3, 5);
  // These values tell cutting from rounding: 255 / 4 gives 63, 128 / 4 gives 32 and 3 / 4 gives 0,
  // where rounding would give 64 and 1 for the outer two.
  picture.colourMap[0] = 255;
  picture.colourMap[1] = 128;
  picture.colourMap[2] = 3;
  picture.background = 9;
  // Entry 200 lies beyond the 16 map entries, so it would keep this colour if the reader did not
  // reset the palette first.
  screen.setPaletteEntry(200, 1, 2, 3);  // the reader starts from the default palette
  ASSERT_TRUE(read(testing::encodeWithGiflib(picture)));
  expectPalette(picture.colourMap);
  EXPECT_EQ(screen.palette()[0], (PaletteEntry{63, 32, 0}));
  expectScreen(testing::expectedScreen(picture));
  expectFileClosed();
}

TEST_F(GifReaderTest, WithoutGlobalMapThePaletteStaysDefault) {
  GifBytes file;
  file.screenFlags = 0x07;  // size bits without the map flag
  // The background index still applies without a map: the pixels outside the 2 x 1 image must
  // become 4.
  file.background = 4;
  file.width = 2;
  file.codeStream = asSubBlocks(testing::lzwEncode({7, 8}, 8));
  ASSERT_TRUE(read(file.bytes()));
  expectPalette({});
  EXPECT_EQ(screen.readPixel(0, 0), 7);
  EXPECT_EQ(screen.readPixel(1, 0), 8);
  EXPECT_EQ(screen.readPixel(2, 0), 4);
  EXPECT_EQ(screen.readPixel(319, 199), 4);
}

// Extensions before the image are skipped; nothing after its code stream is looked at.
TEST_F(GifReaderTest, ExtensionsBeforeTheImageAreSkippedAndNothingAfterItIsRead) {
  GifBytes file;
  file.width = 3;
  file.codeStream = asSubBlocks(testing::lzwEncode({1, 2, 3}, 8));
  // The second sub-block holds a comma and a semicolon, which would pass for an image or the
  // trailer if the reader searched for them instead of counting sub-block lengths. The lengths 10,
  // 8 and 3 are given because the literals contain zero bytes, and the last extension has no data
  // at all, only its terminator.
  file.blocksBeforeImage = std::string(
                               "!\xFE\x03"
                               "abc\x02"
                               ",;\0",
                               10) +
                           std::string("!\xF9\x04\x01\x02\x03\x04\0", 8) +
                           std::string("!\x01\0", 3);
  // Holds an unknown block byte and then a descriptor with a local colour map, either of which
  // would be rejected if it came before the image.
  file.trailer = std::string("\0\x7F,\0\0\0\0\x05\0\x05\0\x80\x08", 13);
  ASSERT_TRUE(read(file.bytes()));
  EXPECT_EQ(screen.readPixel(0, 0), 1);
  EXPECT_EQ(screen.readPixel(1, 0), 2);
  EXPECT_EQ(screen.readPixel(2, 0), 3);
}

// --- differential: giflib's encoder and decoder ---

struct PictureCase {
  // Also becomes the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* what;
  int left;
  int top;
  int width;
  int height;
  bool interlaced;
  // One less than the bits per colour: 0 gives 2 colours, 7 gives 256.
  int colourBits;
};

// GoogleTest finds this through the argument's namespace and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const PictureCase& shape, std::ostream* out) {
  *out << shape.what;
}

class GiflibDifferential : public GifReaderTest,
                           public ::testing::WithParamInterface<PictureCase> {};

TEST_P(GiflibDifferential, DrawsExactlyWhatGiflibDecodes) {
  const PictureCase& shape = GetParam();
  const GifPicture source = testing::noisePicture(shape.left, shape.top, shape.width, shape.height,
                                                  shape.interlaced, shape.colourBits, 1234);
  const std::string bytes = testing::encodeWithGiflib(source);
  ASSERT_EQ(bytes.substr(0, 6), "GIF87a");
  const GifPicture reference = testing::decodeWithGiflib(bytes);
  // Checks the fixtures before the reader: if giflib's round trip changed a pixel, the comparison
  // below would prove nothing.
  ASSERT_EQ(reference.image.pixels, source.image.pixels);

  ASSERT_TRUE(read(bytes));
  expectScreen(testing::expectedScreen(reference));
  expectPalette(reference.colourMap);
}

// Interlaced passes start at rows 0, 4, 2 and 1, with steps of 8, 8, 4 and 2. One row therefore
// fills only the first pass, two rows use the first and last, and four rows are stored as 0, 2, 1,
// 3. The clipped cases cross an edge: left 290 with width 50 leaves 30 visible columns, top 185
// with height 40 leaves 15 rows.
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
    [](const auto& info) { return std::string(info.param.what); });

// --- our own streams: what giflib's encoder never writes ---

TEST_F(GifReaderTest, FullTableWithoutClearCodeKeepsDecoding) {
  const GifPicture source = testing::noisePicture(0, 0, 320, 200, false, 7, 99);
  const std::string bytes = testing::encodeOurselves(source, 8, {.clearWhenFull = false});
  // Without a clear code the table fills at 4096 entries, and decoding must go on with 12-bit
  // codes and no new entries. giflib decoding the same bytes shows that the stream itself is
  // valid.
  ASSERT_EQ(testing::decodeWithGiflib(bytes).image.pixels, source.image.pixels);
  ASSERT_TRUE(read(bytes));
  expectScreen(testing::expectedScreen(source));
}

// Sizes 0 and 1 cannot carry their own first table codes; 2 is the format's least.
TEST_F(GifReaderTest, EveryMinimumCodeSizeFrom2To11DecodesTheLowBytes) {
  // The first code is one bit wider than the minimum size, so 11 is the last that fits GIF's
  // 12-bit limit; 12 is among the rejections. Odd sizes are also interlaced.
  for (int codeSize = 2; codeSize <= 11; ++codeSize) {
    SCOPED_TRACE(codeSize);
    GifPicture picture = testing::noisePicture(3, 4, 90, 70, codeSize % 2 == 1, 7, 7);
    // From size 9 on the values can exceed what a screen byte holds, up to 2047 at size 11.
    picture.image.pixels = testing::noisePixels(90 * 70, 1 << codeSize, 11);
    for (bool clearWhenFull : {true, false}) {
      ASSERT_TRUE(
          read(testing::encodeOurselves(picture, codeSize, {.clearWhenFull = clearWhenFull})));
      expectScreen(testing::expectedScreen(picture));
    }
  }
}

TEST_F(GifReaderTest, StreamWithoutLeadingClearCode) {
  const GifPicture source = testing::noisePicture(0, 0, 50, 50, false, 2, 3);
  // The decoder's table has to be ready before the first code arrives, since no clear code sets it
  // up here.
  ASSERT_TRUE(read(testing::encodeOurselves(source, 3, {.clearAtStart = false})));
  expectScreen(testing::expectedScreen(source));
}

// The longest strings the table can hold (4094 pixels) are drawn whole, without the stack
// running over: a plain colour, rows much wider than the screen, the table full.
TEST_F(GifReaderTest, LongestStringsFitTheStack) {
  GifPicture picture;
  picture.colourBits = 7;
  picture.background = 1;
  picture.colourMap = testing::rampColourMap(7);
  // 65535 is the largest width a GIF can state. In a plain colour each new string is one pixel
  // longer than the last, so filling the table takes about 7.4 million pixels; 130 rows supply 8.5
  // million.
  picture.image = {0, 0, 65535, 130, false, std::vector<int>(65535 * 130, 42)};
  ASSERT_TRUE(read(testing::encodeOurselves(picture, 8, {.clearWhenFull = false})));
  expectScreen(testing::expectedScreen(picture));
}

// Hand-made code streams, all codes 9 bits wide, onto a 6 x 1 image over background 200.
struct StreamCase {
  const char* what;
  std::vector<int> codes;
  std::vector<int> drawn;  // the pixels from (0, 0) on; the rest stays background
};

// With 8-bit pixels the codes 0 to 255 are colours, these two follow, and 258 is the first table
// code.
constexpr int kClear = 256;
constexpr int kEnd = 257;

// In the first case 2 is drawn and defines 258 as "1 2", which the next code then draws. In the
// second, 258 is used while still being defined, so it is the previous string plus its own first
// pixel: 1 1. After 1 and 2 only table codes 258 and 259 can be resolved, so 260 and 300 end the
// drawing. A bad code still counts as a shown picture, not as a rejection.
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
    // The streams are too short to reach table code 512, so the width stays at 9 bits throughout.
    for (int code : stream.codes) packer.put(code, 9);
    GifBytes file;
    file.width = 6;
    file.background = 200;
    file.codeStream = asSubBlocks(packer.bytes());
    ASSERT_TRUE(read(file.bytes()));
    std::vector<std::uint8_t> expected(kScreenPixels, 200);
    for (std::size_t i = 0; i < stream.drawn.size(); ++i) {
      expected[i] = static_cast<std::uint8_t>(stream.drawn[i]);
    }
    expectScreen(expected);
  }
}

// The stream still carries five pixels that have nowhere to go. The background must be filled in
// all the same, and the file counts as shown.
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
    // The picture's own colours are 0 to 15, so 200 cannot be mistaken for a drawn pixel when the
    // leading part is counted.
    picture.background = 200;
    const std::string bytes = testing::encodeOurselves(picture, 4);
    std::vector<std::pair<int, int>> order;  // screen positions in file order
    for (int y : testing::rowsInFileOrder(picture.image.height, interlaced)) {
      for (int x = 0; x < picture.image.width; ++x) order.emplace_back(x, y);
    }
    // 13 header bytes, 16 colours of 3 bytes, then 10 of image descriptor and 1 of minimum code
    // size: 72. The first cut leaves no stream byte at all, the last is the whole file.
    const std::size_t streamStart = 13 + 3 * 16 + 11;
    std::size_t previouslyDrawn = 0;
    for (std::size_t cut = streamStart; cut <= bytes.size(); ++cut) {
      ASSERT_TRUE(read(bytes.substr(0, cut))) << "cut at " << cut;
      std::size_t drawn = 0;
      // Counts the pixels that match from the start of the file order; everything after the first
      // mismatch must then be background.
      while (drawn < order.size()) {
        const auto [x, y] = order[drawn];
        const int pixel = picture.image.pixels[static_cast<std::size_t>(y) * 40 + x];
        if (screen.readPixel(20 + x, 30 + y) != pixel) break;
        ++drawn;
      }
      for (std::size_t rest = drawn; rest < order.size(); ++rest) {
        const auto [x, y] = order[rest];
        ASSERT_EQ(screen.readPixel(20 + x, 30 + y), 200) << "cut at " << cut;
      }
      // One more byte may complete a code or not, but it must not make the picture shorter.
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
  // argv needs pointers to writable characters, and these point into program and copies, so both
  // must stay alive and unchanged until the call below. The null pointer marks the end of the
  // list.
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // Returns an error number directly instead of setting errno.
  if (posix_spawnp(&child, "convert", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // Waiting also keeps the child from staying behind as a zombie. The exit code has meaning only
  // after a normal exit, so WIFEXITED is tested first; a child killed by a signal counts as a
  // failure.
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(GifReaderTest, ImageMagickPicturesMatchGiflib) {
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
    // The prefix makes convert write the 87a version whatever the file's extension suggests.
    arguments.push_back("GIF87:" + (folder / name).string());
    if (!runConvert(arguments)) continue;
    ++made;
    SCOPED_TRACE(name);
    const std::string bytes = folder.read(name);
    ASSERT_EQ(bytes.substr(0, 6), "GIF87a");
    const GifPicture reference = testing::decodeWithGiflib(bytes);
    // Calls the reader directly because convert has already written the file; read() would write
    // pic.gif.
    ASSERT_TRUE(showGifFile(screen, files, name));
    expectScreen(testing::expectedScreen(reference));
    expectPalette(reference.colourMap);
  }
  // No picture at all means the tool is not usable here and the test is skipped. If only some
  // could be made, the count below fails instead.
  if (made == 0) GTEST_SKIP() << "ImageMagick's convert could not be run";
  EXPECT_EQ(made, static_cast<int>(pictures.size()));
}

}  // namespace
}  // namespace qw
