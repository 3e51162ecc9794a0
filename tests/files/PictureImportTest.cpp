// Alt+I over pictures made by ImageMagick and giflib (tests/pictures/make-pictures.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/KeyTable.h"
#include "editor/Editor.h"
#include "editor/Keys.h"
#include "files/PaletteMapping.h"
#include "platform/Platform.h"
#include "support/CapturedErrors.h"
#include "support/EditorHarness.h"
#include "support/GifFixtures.h"
#include "support/KeySequences.h"
#include "support/LibpngPictures.h"

namespace qw {
namespace {

using testing::joined;
using testing::repeated;

const std::string kEnter(1, keys::kEnter);
const std::string kEscape(1, keys::kEscape);

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(QUILTWORKS_SOURCE_DIR) + "/tests/pictures/" + name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stripes of make-pictures.sh: colour (3x + 5y) mod 8 of eight colours near these defaults.
constexpr std::array<int, 8> kStripeColours{0, 32, 48, 52, 40, 36, 44, 15};
int stripe(int x, int y) {
  return (3 * x + 5 * y) % 8;
}
int stripeColour(int x, int y) {
  return kStripeColours[static_cast<std::size_t>(stripe(x, y))];
}
int stripeWithoutMagenta(int x, int y) {
  return stripe(x, y) == 5 ? 0 : stripeColour(x, y);
}
int blackAndWhite(int x, int y) {
  return stripe(x, y) < 4 ? 0 : 15;
}
// palette-default.png's indices, over a table of the default palette.
int paletteIndex(int x, int y) {
  return y < 8 ? (32 * y + x) % 256 : (13 * x + 29 * y + 240) % 256;
}

// Notes the first text rows whenever a key is asked for on the text screen, and the graphics
// screen as the latest key request found it.
class TextNotingFrontend : public testing::QueuedFrontend {
 public:
  explicit TextNotingFrontend(const Screen& screen) : screen_(screen) {}
  std::string pollKey() override {
    note();
    if (beforeKey) std::exchange(beforeKey, nullptr)();
    return QueuedFrontend::pollKey();
  }
  bool waitKey(std::optional<double> seconds) override {
    note();
    return QueuedFrontend::waitKey(seconds);
  }

  // A decode's looks at the keys: the clock goes on by clockStep at each reading of it, and
  // at the look numbered escapeAt (from 1) Escape is found, at closeAt a close request.
  double secondsSinceMidnight() override {
    ++clockReadings;
    clock += clockStep;
    return clock;
  }
  bool takeEscapeDuringWork() override {
    ++looks;
    lookScreen.assign(screen_.pixels().begin(), screen_.pixels().end());
    if (looks == closeAt) keys.push_front(testing::kCloseRequest);
    return looks == escapeAt;
  }
  double clockStep = 0;
  int escapeAt = 0;
  int closeAt = 0;
  int looks = 0;
  long clockReadings = 0;                // about one for each row a decode reads
  std::vector<std::uint8_t> lookScreen;  // as the latest look found it

  std::vector<std::vector<std::string>> textScreens;  // rows 1 to 4 each, blanks trimmed
  std::vector<std::uint8_t> lastGraphics;             // at the latest key request
  std::function<void()> beforeKey;                    // done once, as the next key is taken

 private:
  void note() {
    if (screen_.mode() == Screen::Mode::Graphics)
      lastGraphics.assign(screen_.pixels().begin(), screen_.pixels().end());
    if (screen_.mode() != Screen::Mode::Text) return;
    std::vector<std::string> rows;
    for (int row = 0; row < 4; ++row) {
      const auto cells = screen_.textCells().subspan(
          static_cast<std::size_t>(row) * Screen::kWideTextColumns, Screen::kWideTextColumns);
      std::string text(cells.begin(), cells.end());
      text.erase(text.find_last_not_of(' ') + 1);
      rows.push_back(text);
    }
    textScreens.push_back(rows);
  }
  const Screen& screen_;
};

// An editor over a folder holding one picture.
struct PictureEditor {
  PictureEditor(const std::string& name, const std::string& bytes)
      : platform(folder.path(),
                 [this](const Screen& screen) {
                   auto made = std::make_unique<TextNotingFrontend>(screen);
                   frontend = made.get();
                   return made;
                 }),
        editor(platform) {
    folder.write(name, bytes);
  }

  EditorState& state() { return editor.state; }

  // Alt+I (or another import key) from the main loop, choosing the picture, then the
  // chooser's keys.
  void importWith(const std::vector<std::string>& chooserKeys,
                  const std::string& key = keys::kAltI) {
    frontend->keys.push_back(kEnter);
    frontend->keys.insert(frontend->keys.end(), chooserKeys.begin(), chooserKeys.end());
    editor.state.LastKey = keys::upperCased(key);
    dispatchKey(editor);
  }

  void expectTile(const std::function<int(int, int)>& colourAt, int left, int top) {
    for (int y = 0; y < TileGrid::kSize; ++y) {
      for (int x = 0; x < TileGrid::kSize; ++x) {
        ASSERT_EQ(state().Tile(x, y), colourAt(left + x, top + y)) << "cell " << x << "," << y;
      }
    }
  }

  testing::TempFolder folder;
  TextNotingFrontend* frontend = nullptr;
  Platform platform;
  Editor editor;
};

struct PictureCase {
  std::string file;
  std::function<int(int, int)> colourAt;
  int right;  // arrow presses of one pixel
  int down;
};

TEST(PictureImport, EachKindOfPictureGivesThePieceUnderTheBoxInDefaultColours) {
  const std::vector<PictureCase> cases{
      {"rgb.png", stripeColour, 3, 2},
      {"interlaced-16bit.png", stripeColour, 5, 3},
      {"gif89a-local-table.gif", stripeColour, 1, 1},
      {"gif89a-transparent.gif", stripeWithoutMagenta, 2, 0},
      {"rgba.png", stripeWithoutMagenta, 0, 4},
      {"palette-4bit-transparent.png", stripeWithoutMagenta, 4, 4},
      {"grey-1bit.png", blackAndWhite, 7, 1},
      {"palette-default.png", paletteIndex, 10, 0},
      {"bmp-24bit.bmp", stripeColour, 6, 2},
      {"bmp-32bit-alpha.bmp", stripeWithoutMagenta, 1, 5},
      {"bmp-4bit.bmp", stripeColour, 3, 3},
      {"bmp-1bit.bmp", blackAndWhite, 2, 6},
  };
  for (const PictureCase& picture : cases) {
    SCOPED_TRACE(picture.file);
    PictureEditor editor(picture.file, fixture(picture.file));
    editor.state().Tile(3, 4) = 99;
    const TileGrid before = editor.state().Tile;
    editor.importWith(joined(
        {repeated(keys::kRight, picture.right), repeated(keys::kDown, picture.down), {kEnter}}));
    editor.expectTile(picture.colourAt, picture.right, picture.down);
    EXPECT_EQ(editor.state().AutoUndoTile, before);
    EXPECT_EQ(editor.state().FileName, picture.file.substr(0, picture.file.find('.')));
    EXPECT_TRUE(editor.frontend->keys.empty());
  }
}

TEST(PictureImport, ADefaultTableKeepsItsIndicesWhereTheNearestColourWouldTakeAnother) {
  PictureEditor editor("pal.png", fixture("palette-default.png"));
  editor.importWith(joined({repeated(keys::kRight, 10), {kEnter}}));
  EXPECT_EQ(editor.state().Tile(6, 0), 16);    // black, as 0 is
  EXPECT_EQ(editor.state().Tile(14, 7), 248);  // black too
}

TEST(PictureImport, APictureLargerThanTheScreenScrollsUnderTheBox) {
  PictureEditor editor("large.png", fixture("large-rgb.png"));
  editor.importWith(joined({repeated("=", 13),
                            repeated(keys::kRight, 47),
                            repeated(keys::kDown, 34),
                            repeated("-", 13),
                            repeated(keys::kRight, 3),
                            {kEnter}}));
  // 47 steps of 14 and 3 of 1 to the right, 34 steps of 14 down: the last row of boxes.
  editor.expectTile(stripeColour, 661, 476);
  // Before Enter the screen showed the part of the picture around the box, mapped: the box's
  // outline (colour 30, which no stripe has) tells where that part starts.
  const std::vector<std::uint8_t>& shown = editor.frontend->lastGraphics;
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(Screen::kWidth * Screen::kHeight));
  const auto corner = static_cast<int>(std::find(shown.begin(), shown.end(), 30) - shown.begin());
  const int left = 661 - corner % Screen::kWidth;
  const int top = 476 - corner / Screen::kWidth;
  EXPECT_GT(left, 0);
  EXPECT_GT(top, 0);
  EXPECT_LE(left, 700 - Screen::kWidth);
  EXPECT_LE(top, 500 - Screen::kHeight);
  for (int y = 0; y < 170; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      const bool inBox = x >= 661 - left && x <= 675 - left && y >= 476 - top;
      if (inBox) continue;
      ASSERT_EQ(shown[static_cast<std::size_t>(y * Screen::kWidth + x)],
                stripeColour(left + x, top + y))
          << x << "," << y;
    }
  }
}

// The file's bytes with a change.
std::string changed(std::string bytes, const std::function<void(std::string&)>& change) {
  change(bytes);
  return bytes;
}

std::uint32_t crc32Of(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// rgb.png claiming a width of 2^21, its header's check sum made to match.
std::string tooWidePng() {
  std::string bytes = fixture("rgb.png");
  const std::size_t width = bytes.find("IHDR") + 4;
  bytes.replace(width, 4, std::string("\x00\x20\x00\x00", 4));
  const std::uint32_t crc = crc32Of(std::string_view(bytes).substr(width - 4, 17));
  for (int i = 0; i < 4; ++i)
    bytes[width + 13 + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
  return bytes;
}

// Where the check sum of the first IDAT chunk lies.
std::size_t idatCheckSum(const std::string& png) {
  const std::size_t type = png.find("IDAT");
  std::size_t length = 0;
  for (std::size_t i = type - 4; i < type; ++i)
    length = length << 8 | static_cast<std::uint8_t>(png[i]);
  return type + 4 + length;
}

struct BadPicture {
  std::string name;
  std::string bytes;
  std::string problem;
};

TEST(PictureImport, AFaultyPictureIsReportedOnTheTextScreenAndAKeyGoesBackToTheEditor) {
  const std::string gifHeader("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13);
  const std::vector<BadPicture> cases{
      {"cut.png", fixture("rgb.png").substr(0, 60), "It is damaged: the file is cut short."},
      {"crc.png", changed(fixture("rgb.png"), [](std::string& b) { b[idatCheckSum(b)] ^= 0x55; }),
       "It is damaged: IDAT: CRC error."},
      {"cut.gif", fixture("gif89a-local-table.gif").substr(0, 70),
       "It is damaged: the image's data is cut short or corrupt."},
      {"empty.gif", gifHeader + "\x3B", "It is damaged: the file holds no image."},
      {"words.png", "not a picture at all", "It is not a PNG, GIF or BMP picture."},
      {"wide.png", tooWidePng(), "It is larger than 1048576 pixels a side."},
      {"rle.bmp", fixture("bmp-rle8.bmp"), "It is a compressed bitmap, which cannot be read."},
      {"cut.bmp", fixture("bmp-24bit.bmp").substr(0, 1000),
       "It is damaged: the file is cut short."},
  };
  for (const BadPicture& picture : cases) {
    SCOPED_TRACE(picture.name);
    PictureEditor editor(picture.name, picture.bytes);
    editor.state().Tile(1, 1) = 5;
    const TileGrid before = editor.state().Tile;
    editor.importWith({"x"});  // the key that ends the report

    ASSERT_FALSE(editor.frontend->textScreens.empty());
    EXPECT_EQ(
        editor.frontend->textScreens.back(),
        (std::vector<std::string>{"The picture " + picture.name + " cannot be imported.",
                                  picture.problem, "", "Press a key to return to the editor."}));
    EXPECT_EQ(editor.state().Tile, before);
    EXPECT_EQ(editor.platform.screen.mode(), Screen::Mode::Graphics);
    EXPECT_EQ(editor.platform.screen.palette(), defaultPalette());
    EXPECT_TRUE(editor.frontend->keys.empty());
  }
}

// Red where (x + 3y) mod 7 is below 3, else blue: 40 and 32 in the default palette.
void paintSevens(int y, std::vector<png_byte>& row) {
  for (std::size_t x = 0; x < row.size() / 3; ++x) {
    const bool red = (static_cast<int>(x) + 3 * y) % 7 < 3;
    row[3 * x] = red ? 0xFF : 0;
    row[3 * x + 1] = 0;
    row[3 * x + 2] = red ? 0 : 0xFF;
  }
}
int sevensColour(int x, int y) {
  return (x + 3 * y) % 7 < 3 ? 40 : 32;
}

// The box goes down a picture wider than a band can hold whole, then back up a little and to
// the side: each row is read about once, where decoding every view afresh would read the rows
// above it again at every scroll.
TEST(PictureImport, MovingDownATallPictureReadsEachRowAboutOnce) {
  constexpr int kWidth = 2048;
  constexpr int kHeight = 12000;
  const std::vector<std::uint8_t> png =
      testing::libpngRgbPicture(kWidth, kHeight, paintSevens, {.strategy = Z_RLE});
  PictureEditor editor("tall.png", std::string(png.begin(), png.end()));
  editor.importWith(joined({repeated("=", 13),
                            repeated(keys::kDown, 850),
                            repeated(keys::kRight, 10),
                            repeated(keys::kUp, 20),
                            {kEnter}}));
  editor.expectTile(sevensColour, 140, 850 * 14 - 20 * 14);
  EXPECT_LT(editor.frontend->clockReadings, 2 * kHeight);
}

// A gradient with colours between the palette's: red along x, green along y, blue in steps.
std::array<std::uint8_t, 4> gradientAt(int x, int y) {
  return {static_cast<std::uint8_t>(x * 255 / 699), static_cast<std::uint8_t>(y * 255 / 299),
          static_cast<std::uint8_t>((x / 50 + y / 50) % 4 * 70), 0xFF};
}
void paintGradient(int y, std::vector<png_byte>& row) {
  for (std::size_t x = 0; x < row.size() / 3; ++x) {
    const auto rgba = gradientAt(static_cast<int>(x), y);
    std::copy_n(rgba.begin(), 3, row.begin() + static_cast<std::ptrdiff_t>(3 * x));
  }
}
int ditheredGradient(int x, int y) {
  ColourMatcher matcher;
  return matcher.matchAt(gradientAt(x, y).data(), x, y);
}
int nearestGradient(int x, int y) {
  ColourMatcher matcher;
  return matcher.match(gradientAt(x, y).data());
}

struct DitherCase {
  std::string file;
  std::vector<std::string> keys;  // Enter follows
  std::function<int(int, int)> colourAt;
  int left;
  int top;
};

// D in the chooser dithers by the pixel's place in the picture, whatever part is shown; D again
// maps to the nearest colours; a picture in the default palette keeps its indices.
TEST(PictureImport, DInTheChooserDithersAPictureNotInTheDefaultPalette) {
  const std::vector<std::uint8_t> png = testing::libpngRgbPicture(700, 300, paintGradient);
  const std::string gradient(png.begin(), png.end());
  const std::vector<DitherCase> cases{
      {"gradient.png",
       joined({{"d"}, repeated("=", 13), repeated(keys::kRight, 46), repeated(keys::kDown, 20)}),
       ditheredGradient, 644, 280},
      {"gradient.png", joined({repeated(keys::kRight, 5), {"D"}, repeated(keys::kDown, 3)}),
       ditheredGradient, 5, 3},
      {"gradient.png", {"d", keys::kRight, "D"}, nearestGradient, 1, 0},
      {"palette-default.png", joined({{"d"}, repeated(keys::kRight, 10)}), paletteIndex, 10, 0},
  };
  int told = 0;  // the cells where the two mappings differ, so that the cases tell them apart
  for (int y = 0; y < TileGrid::kSize; ++y) {
    for (int x = 0; x < TileGrid::kSize; ++x)
      told += ditheredGradient(x + 5, y + 3) != nearestGradient(x + 5, y + 3);
  }
  EXPECT_GT(told, 20);
  for (const DitherCase& picture : cases) {
    SCOPED_TRACE(picture.file + " at " + std::to_string(picture.left));
    PictureEditor editor(picture.file,
                         picture.file == "gradient.png" ? gradient : fixture(picture.file));
    editor.importWith(joined({picture.keys, {kEnter}}));
    editor.expectTile(picture.colourAt, picture.left, picture.top);
    EXPECT_TRUE(editor.frontend->keys.empty());
  }
}

struct FarMove {
  int width;
  int height;
  std::vector<std::string> keys;  // after the step is set to 14; Enter follows
  int left;
  int top;
};

// Far enough up, or to the side of a picture wider than a band, the box leaves the band held:
// the band around it is decoded afresh and the piece is the picture's own.
TEST(PictureImport, WhereTheBoxLeavesTheBandABandAroundItIsDecoded) {
  const std::vector<FarMove> cases{
      {2048, 9000, joined({repeated(keys::kDown, 600), repeated(keys::kUp, 330)}), 0, 270 * 14},
      {5000, 300, joined({repeated(keys::kRight, 320), {keys::kDown}}), 320 * 14, 14},
      {5000, 300, joined({repeated(keys::kRight, 320), repeated(keys::kLeft, 310)}), 140, 0},
  };
  for (const FarMove& move : cases) {
    SCOPED_TRACE(std::to_string(move.width) + " x " + std::to_string(move.height));
    const std::vector<std::uint8_t> png =
        testing::libpngRgbPicture(move.width, move.height, paintSevens, {.strategy = Z_RLE});
    PictureEditor editor("far.png", std::string(png.begin(), png.end()));
    editor.importWith(joined({repeated("=", 13), move.keys, {kEnter}}));
    editor.expectTile(sevensColour, move.left, move.top);
  }
}

// Where a screen has ink in its first two text rows.
std::vector<bool> inkOfTopRows(std::span<const std::uint8_t> pixels) {
  std::vector<bool> ink;
  for (std::size_t i = 0; i < static_cast<std::size_t>(16 * Screen::kWidth); ++i)
    ink.push_back(pixels[i] != 0);
  return ink;
}

// With the clock going on by 0.01 s at each row the decode reads, it looks at the keys every
// fifth row and shows its mark from the tenth look on, a dot more each half second.
TEST(PictureImport, ALongDecodeShowsItIsAtWorkAndEscapeGivesTheImportUp) {
  PictureEditor editor("large.png", fixture("large-rgb.png"));
  editor.state().Tile(2, 3) = 7;
  const TileGrid before = editor.state().Tile;
  const std::string nameBefore = editor.state().FileName;
  editor.frontend->clockStep = 0.01;
  editor.frontend->escapeAt = 25;
  editor.importWith({keys::kRight});

  EXPECT_EQ(editor.frontend->looks, 25);
  Screen expected;
  expected.setGraphicsMode();
  expected.setTextColour(editor.platform.screen.textColour());
  expected.printText("Reading large.png  (Esc stops)", true);
  expected.printText("..", false);
  EXPECT_EQ(inkOfTopRows(editor.frontend->lookScreen), inkOfTopRows(expected.pixels()));
  EXPECT_EQ(editor.state().Tile, before);
  EXPECT_EQ(editor.state().FileName, nameBefore);
  EXPECT_EQ(editor.platform.screen.mode(), Screen::Mode::Graphics);
  // The key typed behind the Escape waits for the editor.
  EXPECT_EQ(editor.frontend->keys, std::deque<std::string>{keys::kRight});
}

// I's decode answers Escape as Alt+I's does, leaving the picture it draws as its mark: the
// import is given up, the tile and the palette stay.
TEST(PictureImport, EscapeDuringILongDecodeGivesTheImportUp) {
  const testing::GifPicture noise = testing::noisePicture(0, 0, 640, 400, false, 7, 11);
  PictureEditor editor("noise.gif", testing::encodeOurselves(noise, 8));
  editor.state().Tile(2, 3) = 7;
  const TileGrid before = editor.state().Tile;
  editor.frontend->clockStep = 0.01;
  editor.frontend->escapeAt = 2;
  editor.importWith({keys::kRight}, "I");

  EXPECT_EQ(editor.frontend->looks, 2);
  EXPECT_EQ(editor.state().Tile, before);
  EXPECT_EQ(editor.state().FileName, "UNTITLED");
  EXPECT_EQ(editor.platform.screen.palette(), defaultPalette());
  EXPECT_EQ(editor.frontend->keys, std::deque<std::string>{keys::kRight});
}

TEST(PictureImport, ACloseRequestDuringADecodeIsAnsweredAtOnce) {
  PictureEditor editor("large.png", fixture("large-rgb.png"));
  editor.frontend->clockStep = 0.01;
  editor.frontend->closeAt = 3;
  try {
    editor.importWith({kEnter});
    ADD_FAILURE() << "the run went on";
  } catch (const ProgramExit& end) {
    EXPECT_EQ(end.reason, RunEnd::Finished);
  }
  EXPECT_EQ(editor.frontend->looks, 3);
}

// The picture goes between the picker's listing and its opening: the failure is reported as
// a failed load is, and the report's key brings back the editor with the tile as it was.
TEST(PictureImport, APictureThatVanishesBeforeItIsReadLeavesTheEditorAsItWas) {
  for (const std::string& key : {std::string(keys::kAltI), std::string("I")}) {
    SCOPED_TRACE(key);
    PictureEditor editor("gone.gif", fixture("gif89a-local-table.gif"));
    editor.state().Tile(2, 3) = 7;
    editor.state().FileName = "MINE";
    const TileGrid before = editor.state().Tile;
    editor.frontend->beforeKey = [&] { std::filesystem::remove(editor.folder / "gone.gif"); };
    testing::CapturedErrors errors;
    editor.importWith({"x"}, key);  // the key that ends the report

    ASSERT_FALSE(editor.frontend->textScreens.empty());
    EXPECT_EQ(editor.frontend->textScreens.back()[0], "QBasic error code 53");
    EXPECT_EQ(editor.frontend->textScreens.back()[1], "File not found");
    const std::string errorText = errors.take();
    EXPECT_NE(errorText.find("quiltworks: opening gone.gif: File not found (53)"),
              std::string::npos)
        << errorText;
    EXPECT_EQ(editor.state().Tile, before);
    EXPECT_EQ(editor.state().FileName, "MINE");
    EXPECT_EQ(editor.platform.screen.mode(), Screen::Mode::Graphics);
    EXPECT_EQ(editor.platform.screen.palette(), defaultPalette());
    const auto pixels = editor.platform.screen.pixels();
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p != 0; }))
        << "the editor is not drawn";
    EXPECT_TRUE(editor.frontend->keys.empty());
  }
}

}  // namespace
}  // namespace qw
