// Alt+I's use of the GIF reader (decodeGifPicture, the picture rules) against giflib's decoder:
// the window's rows of the image alone, its own colour map or else the global one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "codecs/GifPictureDecoder.h"
#include "support/GifCanvas.h"
#include "support/GifFixtures.h"

namespace qw {
namespace {

using testing::bytesOf;
using testing::GifPicture;

// What the decoder handed over, and any row that came twice or outside the window.
class RowsSink final : public PictureSink {
 public:
  void start(const PictureHeader& header) override {
    ++starts;
    width = header.width;
    height = header.height;
    transparentIndex = header.transparentIndex;
    // The colours are copied out of the header's span, so the tests can look at them after the
    // decoder has returned.
    table.assign(header.colourTable.begin(), header.colourTable.end());
  }
  void row(int y, std::span<const std::uint8_t> pixels) override {
    // A row that comes twice doesn't replace the first one; emplace refuses it and the count goes
    // up. Rows outside the window show up later, as the map then differs from the expected one.
    if (!rows.emplace(y, std::vector<std::uint8_t>(pixels.begin(), pixels.end())).second) ++twice;
  }

  int starts = 0;
  int width = 0;
  int height = 0;
  int transparentIndex = -1;
  std::vector<PictureColour> table;
  std::map<int, std::vector<std::uint8_t>> rows;
  int twice = 0;
};

// The window's part of each of giflib's rows that the window holds.
std::map<int, std::vector<std::uint8_t>> windowOf(const GifPicture& reference,
                                                  const PictureWindow& window) {
  // Window coordinates count from the image's own corner, so its offset on the logical screen
  // isn't added here.
  const testing::GifImage& image = reference.image;
  std::map<int, std::vector<std::uint8_t>> rows;
  // Clipped to the image: the window at 50,150 on a picture of 320 by 200 ends at column 320 and
  // row 200, which gives 50 rows of 270 pixels.
  const int right = std::min(window.left + window.width, image.width);
  for (int y = window.top; y < std::min(window.top + window.height, image.height); ++y) {
    // This makes the row even when no pixel goes into it. A window right of the picture, at column
    // 5000, therefore expects rows that are empty, while one below it, at row 5000, expects no
    // rows.
    std::vector<std::uint8_t>& row = rows[y];
    for (int x = window.left; x < right; ++x)
      row.push_back(
          static_cast<std::uint8_t>(image.pixels[static_cast<std::size_t>(y) * image.width + x]));
  }
  return rows;
}

// Three bytes make one colour, and a remainder of one or two bytes at the end would be left out.
// An empty map gives an empty table.
std::vector<PictureColour> coloursOf(const std::vector<std::uint8_t>& map) {
  std::vector<PictureColour> colours;
  for (std::size_t at = 0; at + 2 < map.size(); at += 3)
    colours.push_back({map[at], map[at + 1], map[at + 2]});
  return colours;
}

// The number of colours is 2 to the power of colourBits + 1, so 7 stands for 256 and 0 for 2. A
// transparentIndex of -1 means that there is none.
struct PictureCase {
  const char* what;
  int width;
  int height;
  bool interlaced;
  int colourBits;
  bool gif89a;
  bool localMap;
  int transparentIndex;
};

// Offsets on the logical screen play no part; windows at the corner, inside, across the right
// and bottom edges, and beside the picture.
const std::vector<PictureCase> kPictures = {
    {"87a, 256 colours", 320, 200, false, 7, false, false, -1},
    {"87a interlaced, 16 colours", 333, 211, true, 3, false, false, -1},
    {"89a with a local map", 700, 500, false, 7, true, true, -1},
    {"89a interlaced, local map, transparent", 97, 413, true, 4, true, true, 9},
    {"89a transparent, 2 colours", 64, 64, false, 0, true, false, 1},
    {"one row", 1000, 1, true, 7, true, false, -1},
    {"one column", 1, 900, true, 7, false, false, -1},
};
const std::vector<PictureWindow> kWindows = {{0, 0, 320, 200},     {13, 7, 15, 15},
                                             {50, 150, 4096, 100}, {0, 199, 320, 200},
                                             {5000, 0, 9, 9},      {0, 5000, 9, 9}};

// The offset of 7,11 is never zero, so a decoder that added it to the window would give the wrong
// rows.
GifPicture pictureOf(const PictureCase& shape, std::uint32_t seed) {
  GifPicture picture = testing::noisePicture(7, 11, shape.width, shape.height, shape.interlaced,
                                             shape.colourBits, seed);
  picture.gif89a = shape.gif89a;
  picture.transparentIndex = shape.transparentIndex;
  if (shape.localMap) {
    picture.localColourMap = testing::rampColourMap(shape.colourBits);
    // Reversing the ramp sets the local map apart from a plain ramp, so handing over the wrong map
    // can be noticed.
    std::reverse(picture.localColourMap.begin(), picture.localColourMap.end());
  }
  return picture;
}

TEST(GifPicture, DecodesTheWindowExactlyAsGiflibDoes) {
  // Raised before each picture, so no two pictures share their noise seed.
  std::uint32_t seed = 1;
  for (const PictureCase& shape : kPictures) {
    const std::string bytes = testing::encodeWithGiflib(pictureOf(shape, ++seed));
    // Decoded once for each picture and used for each window. The reader, in contrast, is made
    // anew for each window, since decoding reads it through.
    const GifPicture reference = testing::decodeWithGiflib(bytes);
    for (const PictureWindow& window : kWindows) {
      SCOPED_TRACE(std::string(shape.what) + ", window at " + std::to_string(window.left) + "," +
                   std::to_string(window.top));
      SpanReader input(bytesOf(bytes));
      RowsSink sink;
      ASSERT_EQ(decodeGifPicture(input, window, sink).outcome, PictureOutcome::kDecoded);
      EXPECT_EQ(sink.starts, 1);
      EXPECT_EQ(sink.width, reference.image.width);
      EXPECT_EQ(sink.height, reference.image.height);
      EXPECT_EQ(sink.transparentIndex, reference.transparentIndex);
      // A local map replaces the global one altogether, and an empty one means that the file has
      // none.
      EXPECT_EQ(sink.table, coloursOf(reference.localColourMap.empty() ? reference.colourMap
                                                                       : reference.localColourMap));
      EXPECT_EQ(sink.twice, 0);
      EXPECT_TRUE(sink.rows == windowOf(reference, window));
    }
  }
}

// A file cut anywhere in its code stream is damaged, unless the window was complete before the
// cut; every row that did come is giflib's row of the whole file.
TEST(GifPicture, AFileCutShortIsDamagedAndWhatCameIsRight) {
  // Both pictures are interlaced, so the window's rows come in several passes. The second has 413
  // rows: its 207 even rows and the odd ones down to 199 are 307 rows, about three quarters of the
  // stream, so late cuts can leave the window complete. The first has 211 rows and needs nearly
  // the whole stream.
  for (const PictureCase& shape : {kPictures[1], kPictures[3]}) {
    const std::string bytes = testing::encodeWithGiflib(pictureOf(shape, 40));
    const auto whole = windowOf(testing::decodeWithGiflib(bytes), kWindows[0]);
    for (int part = 1; part < 20; ++part) {
      const std::size_t cut = bytes.size() * static_cast<std::size_t>(part) / 20;
      SCOPED_TRACE(std::string(shape.what) + ", cut at " + std::to_string(cut));
      SpanReader input(bytesOf(std::string_view(bytes).substr(0, cut)));
      RowsSink sink;
      const PictureResult result = decodeGifPicture(input, kWindows[0], sink);
      // at() throws for a row that the window doesn't hold, so a stray row fails the test as well.
      for (const auto& [y, row] : sink.rows) ASSERT_EQ(row, whole.at(y)) << "row " << y;
      const bool complete = sink.rows.size() == whole.size();
      // The expected outcome follows from the rows that came, so the test needn't know at which
      // byte the window's last row ends.
      EXPECT_EQ(result.outcome, complete ? PictureOutcome::kDecoded : PictureOutcome::kDamaged);
      EXPECT_EQ(sink.twice, 0);
    }
  }
}

// Damaged code streams (bytes changed, files cut short) of every code size: the picture rules'
// rows are those that I's rules draw on the canvas, where the image lies at its offset.
TEST(GifPicture, DamagedStreamsGiveTheRowsThatIDraws) {
  std::mt19937 random(91);
  std::size_t rowsCompared = 0;
  for (int codeSize = 1; codeSize <= 11; ++codeSize) {
    for (int stream = 0; stream < 12; ++stream) {
      // The greatest offsets and sizes fit exactly: 80 + 240 is 320 and 90 + 110 is 200. If an
      // image could pass the canvas, the pixel lookup below would read the wrong place or run
      // beyond the end.
      const int left = stream % 3 * 40;
      const int top = stream % 4 * 30;
      const int width = 1 + stream * 37 % 240;  // the image lies on the canvas
      const int height = 1 + stream * 53 % 110;
      GifPicture source =
          testing::noisePicture(left, top, width, height, stream % 2 == 0, 7, 100u + stream);
      source.image.pixels = testing::noisePixels(source.image.pixels.size(), 1 << codeSize, stream);
      std::string bytes = testing::encodeOurselves(source, codeSize);
      // Behind the signature and screen descriptor, the 256-colour map, the ten-byte image
      // descriptor and the code size. Changes from here on leave the headers valid, so the canvas
      // decoder must answer drawn or cut short.
      const std::size_t streamStart = 13 + 768 + 11;
      // None, one or two bytes are changed, so a third of the streams keep their bytes as encoded.
      for (int change = 0; change < stream % 3; ++change) {
        std::uniform_int_distribution<std::size_t> place(streamStart, bytes.size() - 1);
        bytes[place(random)] = static_cast<char>(random());
      }
      // Streams 3, 7 and 11 lose the second half of their data, on top of none, one and two
      // changed bytes.
      if (stream % 4 == 3) bytes.resize(streamStart + (bytes.size() - streamStart) / 2);
      SCOPED_TRACE("code size " + std::to_string(codeSize) + ", stream " + std::to_string(stream));

      SpanReader canvasInput(bytesOf(bytes));
      testing::CanvasSink canvas;
      const GifOutcome drawn = readGif(canvasInput, kGif87aImport, kGifCanvas, canvas);
      ASSERT_TRUE(drawn == GifOutcome::kDrawn || drawn == GifOutcome::kCutShort);
      SpanReader pictureInput(bytesOf(bytes));
      RowsSink picture;
      const PictureResult result = decodeGifPicture(pictureInput, {0, 0, width, height}, picture);
      // Must hold both ways: success with a row missing is wrong, and so is a failure after the
      // last row has come.
      EXPECT_EQ(result.outcome == PictureOutcome::kDecoded,
                picture.rows.size() == static_cast<std::size_t>(height));
      EXPECT_EQ(picture.twice, 0);
      rowsCompared += picture.rows.size();
      for (const auto& [y, row] : picture.rows) {
        ASSERT_EQ(row.size(), static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
          // Goes from the image to the canvas: in stream 1, at left 40 and top 30, the image's
          // first pixel is 30 * 320 + 40 = 9640.
          const auto at = static_cast<std::size_t>((top + y) * kGifCanvasWidth + left + x);
          // A canvas pixel that was never drawn could match by chance, so it must have been
          // written before its value counts.
          ASSERT_TRUE(canvas.seen[at]) << x << "," << y;
          ASSERT_EQ(row[static_cast<std::size_t>(x)], canvas.canvas[at]) << x << "," << y;
        }
      }
    }
  }
  // Without this a decoder that gave no rows and called each stream damaged would pass.
  EXPECT_GT(rowsCompared, 1000u) << "the damage left too few rows to compare";
}

// A minimum code size of 1 is below the format's least, so giflib never writes one: its codes
// widen as the table grows, as with every size.
TEST(GifPicture, ACodeSizeOf1WidensItsCodes) {
  const GifPicture picture = testing::noisePicture(0, 0, 61, 43, false, 0, 8);
  const std::string bytes = testing::encodeOurselves(picture, 1);
  SpanReader input(bytesOf(bytes));
  RowsSink sink;
  ASSERT_EQ(decodeGifPicture(input, {0, 0, 320, 200}, sink).outcome, PictureOutcome::kDecoded);
  // The source picture itself is the reference here. The window is larger than its 61 by 43
  // pixels, so the whole image is compared.
  EXPECT_TRUE(sink.rows == windowOf(picture, {0, 0, 320, 200}));
}

// The picture rules' own rejections, each before the sink hears anything.
TEST(GifPicture, ABrokenFileIsNamedWhereItBreaks) {
  const auto with = [](void (*change)(testing::GifBytes&)) {
    testing::GifBytes file;
    change(file);
    return file.bytes();
  };
  const std::string valid = testing::GifBytes{}.bytes();
  struct Case {
    const char* what;
    std::string bytes;
    PictureOutcome outcome;
    std::string problem;
  };
  // The first two cases are accepted by the picture rules, though the canvas profile rejects both
  // a GIF89a signature and a set reserved byte. The cuts follow the file's layout: 10 falls in the
  // 13 header bytes and 100 in the 768 of the colour map.
  const std::vector<Case> cases = {
      {"a GIF89a file", with([](testing::GifBytes& f) { f.signature = "GIF89a"; }),
       PictureOutcome::kDecoded, ""},
      {"the aspect byte set", with([](testing::GifBytes& f) { f.reserved = 49; }),
       PictureOutcome::kDecoded, ""},
      {"a GIF90a file", with([](testing::GifBytes& f) { f.signature = "GIF90a"; }),
       PictureOutcome::kNotRecognised, ""},
      {"a header cut short", valid.substr(0, 10), PictureOutcome::kDamaged,
       "the file ends in its header"},
      {"a colour map cut short", valid.substr(0, 100), PictureOutcome::kDamaged,
       "the file ends in its colour table"},
      {"the trailer first", with([](testing::GifBytes& f) { f.blocksBeforeImage = ";"; }),
       PictureOutcome::kDamaged, "the file holds no image"},
      {"an image descriptor cut short", valid.substr(0, 13 + 768 + 5), PictureOutcome::kDamaged,
       "the file ends in the image's header"},
      {"a local map cut short", with([](testing::GifBytes& f) {
         // 0x80 announces a local map and the low bits, 7, give it 256 colours, which is 768
         // bytes. With about 40 bytes and no trailer behind the descriptor, the file ends inside
         // the map.
         f.imageFlags = 0x87;
         f.codeStream = std::string(40, '\x01');
         f.trailer = "";
       }),
       PictureOutcome::kDamaged, "the file ends in the image's colour table"},
      {"a code size of 0", with([](testing::GifBytes& f) { f.minimumCodeSize = 0; }),
       PictureOutcome::kDamaged, "the image's code size is not valid"},
      {"a code size of 12", with([](testing::GifBytes& f) { f.minimumCodeSize = 12; }),
       PictureOutcome::kDamaged, "the image's code size is not valid"},
      {"no code size", valid.substr(0, 13 + 768 + 10), PictureOutcome::kDamaged,
       "the image's code size is not valid"},
      {"no pixels wide", with([](testing::GifBytes& f) { f.width = 0; }), PictureOutcome::kDamaged,
       "the image is empty"},
      {"no code stream", valid.substr(0, 13 + 768 + 11), PictureOutcome::kDamaged,
       "the image's data is cut short or corrupt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpanReader input(bytesOf(c.bytes));
    RowsSink sink;
    const PictureResult result = decodeGifPicture(input, {0, 0, 320, 200}, sink);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.problem, c.problem);
    // Corrupt data can only be found once decoding has begun, so it is the one failure here that
    // comes after the sink's start.
    const bool reachedPixels = c.outcome == PictureOutcome::kDecoded ||
                               c.problem == "the image's data is cut short or corrupt";
    EXPECT_EQ(sink.starts, reachedPixels ? 1 : 0);
  }
}

}  // namespace
}  // namespace qw
