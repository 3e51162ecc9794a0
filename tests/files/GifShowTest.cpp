// A GIF file shown on the screen: its messages, its palette and the file it reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/GifImport.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/Screen.h"
#include "support/GifFixtures.h"
#include "support/PixelDifference.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::asSubBlocks;
using testing::CodePacker;
using testing::firstDifference;
using testing::GifBytes;
using testing::GifPicture;

constexpr int kScreenPixels = Screen::kWidth * Screen::kHeight;

// The copy is independent of the screen, which
// EmptyNameIsRejectedWithoutReadingAndANameWithoutDotGetsGif needs to compare before and after.
std::vector<std::uint8_t> pixelsOf(const Screen& screen) {
  return {screen.pixels().begin(), screen.pixels().end()};
}

class GifShowTest : public ::testing::Test {
 protected:
  // Storage and request are separate: the data lands in pic.gif, while name goes to the reader as
  // it is. Returns what showGifFile returns, and lets a Failure pass through.
  bool read(const std::string& bytes, std::string_view name = "pic.gif") {
    folder.write("pic.gif", bytes);
    return showGifFile(screen, files, name);
  }

  void expectScreen(const std::vector<std::uint8_t>& expected) {
    const auto actual = pixelsOf(screen);
    // A plain bool is checked, so a failure prints one position and not two whole screens.
    EXPECT_TRUE(actual == expected)
        << "first difference at " << firstDifference(actual, expected, Screen::kWidth);
  }

  // The palette holds the map's entries at a quarter, and the default colours beyond it.
  void expectPalette(const std::vector<std::uint8_t>& map) {
    for (std::size_t i = 0; i < 256; ++i) {
      PaletteEntry expected = defaultPalette()[i];
      // Entry i needs bytes 3i to 3i + 2. A 768-byte map therefore covers the 256 entries, and a
      // 48-byte one ends after entry 15. Integer division brings 0..255 down to 0..63.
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
    // The content is irrelevant; the file only has to exist so that opening it can succeed.
    folder.write("other.bin", "x");
    EXPECT_NO_THROW(files.openForBytes("other.bin"));
    files.closeAllFiles();
  }

  // Must stay above files, whose initialiser reads the folder's path.
  testing::TempFolder folder;
  Files files{folder.path()};
  Screen screen;
};

// --- rejections ---

struct RejectionCase {
  const char* what;
  // A std::string and not a C string, because GIF data contains zero bytes.
  std::string bytes;
  std::string_view message;  // empty: none printed
};

// Returns a whole file that differs from the default one only in what change sets, so each case
// can be read as a single deviation.
std::string withField(void (*change)(GifBytes&)) {
  GifBytes file;
  change(file);
  return file.bytes();
}

std::vector<RejectionCase> rejectionCases() {
  const std::string valid = GifBytes{}.bytes();
  // Offset of the first block: 13 bytes of signature and screen descriptor plus a 768-byte map,
  // 781 in all. Cutting at 11 ends inside the descriptor, at 113 inside the map.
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
                                                 // Adjacent literals are joined after escapes are
                                                 // read, which keeps "ab" out of the hex escape. Of
                                                 // the 5 announced bytes only these 2 are left after
                                                 // the cut.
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

// Two screens go through the same steps and only one meets the reader. Any background fill,
// palette change or cursor move made before the rejection would show up as a difference.
TEST_F(GifShowTest, RejectedFilesPrintTheirMessageAndLeaveTheScreenAlone) {
  for (const RejectionCase& rejection : rejectionCases()) {
    SCOPED_TRACE(rejection.what);
    // The screen is shared by the cases, so the last message has to go before the next comparison
    // with a new Screen.
    screen.clearScreen();
    screen.plotPixel(100, 150, 77);
    screen.locateText(3, 4);
    Screen expected;
    expected.plotPixel(100, 150, 77);
    expected.locateText(3, 4);
    if (!rejection.message.empty()) expected.printText(rejection.message, true);

    EXPECT_FALSE(read(rejection.bytes));
    expectScreen(pixelsOf(expected));
    EXPECT_EQ(screen.textRow(), expected.textRow());
    EXPECT_EQ(screen.textColumn(), expected.textColumn());
    EXPECT_EQ(screen.palette(), defaultPalette());
    // Rejected files must be closed too; this runs after each case because the paths leave the
    // reader at different points.
    expectFileClosed();
  }
}

TEST_F(GifShowTest, RejectionMessageGoesToTheTextScreenWhenItShows) {
  screen.setTextMode();
  screen.locateText(5, 7);
  EXPECT_FALSE(read(withField([](GifBytes& f) { f.signature = "GIF89a"; })));
  const auto cells = screen.textCells();
  const std::string_view message = "Not a GIF87a file.";
  // Cell index of row 5, column 7 counted from zero: four rows above it and six cells to its left.
  const std::size_t start = 4 * Screen::kWideTextColumns + 6;
  EXPECT_EQ(std::string(cells.begin() + start, cells.begin() + start + message.size()), message);
  EXPECT_EQ(screen.mode(), Screen::Mode::Text);
  EXPECT_EQ(screen.textRow(), 6);
}

TEST_F(GifShowTest, EmptyNameIsRejectedWithoutReadingAndANameWithoutDotGetsGif) {
  screen.plotPixel(1, 1, 9);
  const auto before = pixelsOf(screen);
  // A readable pic.gif is in the folder at this point, so the false result comes from the empty
  // name and not from a missing file.
  EXPECT_FALSE(read(GifBytes{}.bytes(), ""));
  expectScreen(before);

  EXPECT_TRUE(read(GifBytes{}.bytes(), "pic"));
  expectFileClosed();
}

TEST_F(GifShowTest, MissingFileIsAFailure53) {
  try {
    showGifFile(screen, files, "absent.gif");
    // Fails and returns from the test if the call comes back normally, so a plain false result
    // does not pass either.
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kFileNotFound);
  }
}

// --- palette, background, blocks ---

TEST_F(GifShowTest, SixteenColourMapProgramsOnlyItsEntriesAtAQuarter) {
  GifPicture picture = testing::noisePicture(10, 20, 30, 40, false, 3, 5);
  // Entry 0 is set by hand to cover the top of the range, the middle and a value below 4, which
  // must become 63, 32 and 0.
  picture.colourMap[0] = 255;
  picture.colourMap[1] = 128;
  picture.colourMap[2] = 3;
  picture.background = 9;
  // An entry outside the 16-colour map, so the file cannot overwrite it and only a reset brings
  // the default back.
  screen.setPaletteEntry(200, 1, 2, 3);  // the reader starts from the default palette
  ASSERT_TRUE(read(testing::encodeWithGiflib(picture)));
  expectPalette(picture.colourMap);
  EXPECT_EQ(screen.palette()[0], (PaletteEntry{63, 32, 0}));
  expectScreen(testing::expectedScreen(picture));
  expectFileClosed();
}

TEST_F(GifShowTest, WithoutGlobalMapThePaletteStaysDefault) {
  GifBytes file;
  file.screenFlags = 0x07;  // size bits without the map flag
  file.background = 4;
  file.width = 2;
  // Two pixels for a 2 x 1 image. The checks below read both, then the neighbour at (2, 0) and the
  // far corner, which must hold the background index 4.
  file.codeStream = asSubBlocks(testing::lzwEncode({7, 8}, 8));
  ASSERT_TRUE(read(file.bytes()));
  expectPalette({});
  EXPECT_EQ(screen.readPixel(0, 0), 7);
  EXPECT_EQ(screen.readPixel(1, 0), 8);
  EXPECT_EQ(screen.readPixel(2, 0), 4);
  EXPECT_EQ(screen.readPixel(319, 199), 4);
}

}  // namespace
}  // namespace qw
