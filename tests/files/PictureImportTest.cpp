// Alt+I over pictures made by ImageMagick and giflib (tests/pictures/make-pictures.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/KeyTable.h"
#include "editor/Editor.h"
#include "editor/Keys.h"
#include "platform/Platform.h"
#include "support/EditorHarness.h"
#include "support/KeySequences.h"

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
    return QueuedFrontend::pollKey();
  }
  bool waitKey(std::optional<double> seconds) override {
    note();
    return QueuedFrontend::waitKey(seconds);
  }

  std::vector<std::vector<std::string>> textScreens;  // rows 1 to 4 each, blanks trimmed
  std::vector<std::uint8_t> lastGraphics;             // at the latest key request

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

  // Alt+I from the main loop, choosing the picture, then the chooser's keys.
  void importWith(const std::vector<std::string>& chooserKeys) {
    frontend->keys.push_back(kEnter);
    frontend->keys.insert(frontend->keys.end(), chooserKeys.begin(), chooserKeys.end());
    editor.state.LastKey = keys::upperCased(keys::kAltI);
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

}  // namespace
}  // namespace qw
