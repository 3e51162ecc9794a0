// The picture decoders on their own, over pictures made by ImageMagick and giflib
// (tests/pictures/make-pictures.sh): only the window's rows come, each once, as the file has them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "codecs/BmpPictureDecoder.h"
#include "codecs/GifPictureDecoder.h"
#include "codecs/PictureCodec.h"
#include "codecs/PngPictureDecoder.h"
#include "support/LibpngPictures.h"

namespace qw {
namespace {

// Opened in binary so that no byte is translated. A file that cannot be opened gives an empty
// vector and no error here.
std::vector<std::uint8_t> fixture(const std::string& name) {
  std::ifstream in(std::string(QUILTWORKS_SOURCE_DIR) + "/tests/pictures/" + name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The eight colours of the stripes, (3x + 5y) mod 8, as make-pictures.sh gives them.
constexpr std::array<PictureColour, 8> kStripes{{{6, 4, 2},
                                                 {8, 2, 250},
                                                 {4, 246, 10},
                                                 {2, 250, 244},
                                                 {244, 6, 8},
                                                 {250, 10, 246},
                                                 {246, 248, 6},
                                                 {248, 250, 252}}};
// One step right adds 3 and one step down adds 5, and both are odd, so a row or column out of
// place by 1 to 7 changes every colour. For example (1, 0) gives 3, (0, 1) gives 5 and (2, 1)
// gives 11 mod 8 = 3.
int stripe(int x, int y) {
  return (3 * x + 5 * y) % 8;
}

// What came: the header and the rows by their y.
struct RecordingSink final : PictureSink {
  void start(const PictureHeader& header) override {
    width = header.width;
    height = header.height;
    format = header.format;
    // The table is copied so that colourAt can still look colours up after the decoder has
    // returned.
    table.assign(header.colourTable.begin(), header.colourTable.end());
    transparentIndex = header.transparentIndex;
  }
  void row(int y, std::span<const std::uint8_t> pixels) override {
    // Counted apart from the map, because a row that came twice would overwrite itself there and
    // leave the map's size unchanged.
    ++deliveries;
    rows[y].assign(pixels.begin(), pixels.end());
  }

  // The colour of a pixel of a row that came, from its column in the window.
  PictureColour colourAt(int y, std::size_t column) const {
    // A row that never came makes at() throw instead of yielding a made-up colour. Columns count
    // from the window's left edge, so column 0 of a window at 400 is the picture's x = 400. An
    // index beyond the colour table throws in the same way.
    const std::vector<std::uint8_t>& row = rows.at(y);
    if (format == PixelFormat::kRgba)
      return {row[4 * column], row[4 * column + 1], row[4 * column + 2], row[4 * column + 3]};
    return table.at(row[column]);
  }

  // Stays 0 until start is called, which is how a test can tell that a decoder refused a file
  // before announcing a picture.
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::kIndexed;
  std::vector<PictureColour> table;
  int transparentIndex = -1;
  int deliveries = 0;
  // Keyed by y, so the order in which a decoder delivers its rows does not matter and two sinks
  // can be compared whole.
  std::map<int, std::vector<std::uint8_t>> rows;
};

// Counts the bytes a decoder takes.
struct CountingReader final : ByteReader {
  explicit CountingReader(std::span<const std::uint8_t> bytes) : input(bytes) {}
  std::size_t read(std::span<std::uint8_t> buffer) override {
    const std::size_t count = input.read(buffer);
    // Adds what was delivered, not what was asked for, so a short read at the end of the input is
    // not overcounted.
    taken += count;
    return count;
  }
  SpanReader input;
  std::size_t taken = 0;
};

using Decoder = PictureResult (*)(ByteReader&, const PictureWindow&, PictureSink&);

// The width and height are those of the whole picture, which the header must report even when the
// window covers only part of it.
struct WindowCase {
  std::string file;
  Decoder decoder;
  PictureWindow window;
  PixelFormat format;
  int width;
  int height;
};

TEST(PictureDecoders, OnlyTheWindowsRowsComeOnceEachWithTheFilesColours) {
  // Windows are left, top, width, height. Several reach past the picture's edge on purpose: {30,
  // 20, 320, 200} over 37 x 23 pixels leaves 7 columns and 3 rows.
  const std::vector<WindowCase> cases{
      {"large-rgb.png", decodePngPicture, {400, 300, 320, 200}, PixelFormat::kRgba, 700, 500},
      {"rgb.png", decodePngPicture, {0, 0, 320, 200}, PixelFormat::kRgba, 40, 30},
      {"interlaced-16bit.png", decodePngPicture, {5, 7, 10, 9}, PixelFormat::kRgba, 37, 23},
      {"interlaced-16bit.png", decodePngPicture, {30, 20, 320, 200}, PixelFormat::kRgba, 37, 23},
      {"palette-4bit-transparent.png",
       decodePngPicture,
       {1, 2, 3, 4},
       PixelFormat::kIndexed,
       40,
       30},
      {"gif89a-local-table.gif", decodeGifPicture, {3, 4, 8, 5}, PixelFormat::kIndexed, 30, 20},
      {"gif89a-transparent.gif",
       decodeGifPicture,
       {0, 25, 320, 200},
       PixelFormat::kIndexed,
       40,
       30},
      {"bmp-24bit.bmp", decodeBmpPicture, {10, 5, 20, 8}, PixelFormat::kRgba, 40, 30},
      {"bmp-32bit-alpha.bmp", decodeBmpPicture, {0, 28, 9, 9}, PixelFormat::kRgba, 40, 30},
      {"bmp-4bit.bmp", decodeBmpPicture, {35, 0, 320, 200}, PixelFormat::kIndexed, 40, 30},
  };
  for (const WindowCase& picture : cases) {
    SCOPED_TRACE(picture.file + " from " + std::to_string(picture.window.left) + "," +
                 std::to_string(picture.window.top));
    const std::vector<std::uint8_t> bytes = fixture(picture.file);
    SpanReader input(bytes);
    RecordingSink sink;
    EXPECT_EQ(picture.decoder(input, picture.window, sink).outcome, PictureOutcome::kDecoded);
    EXPECT_EQ(sink.width, picture.width);
    EXPECT_EQ(sink.height, picture.height);
    EXPECT_EQ(sink.format, picture.format);
    // The window is clipped to the picture, and both limits are exclusive. For bmp-4bit.bmp the
    // right limit is min(35 + 320, 40) = 40, so each row should hold 5 pixels.
    const int bottom = std::min(picture.window.top + picture.window.height, picture.height);
    const int right = std::min(picture.window.left + picture.window.width, picture.width);
    // Together with the size check below, this proves that no row came twice. The lookup of each y
    // in the loop then shows that the rows are exactly the window's.
    ASSERT_EQ(sink.deliveries, bottom - picture.window.top);
    ASSERT_EQ(static_cast<int>(sink.rows.size()), bottom - picture.window.top);
    for (int y = picture.window.top; y < bottom; ++y) {
      // Must come before the sink.rows[y] below, since operator[] would quietly insert an empty
      // row for a missing y.
      ASSERT_EQ(sink.rows.count(y), 1u) << "row " << y;
      const std::size_t pixelBytes = picture.format == PixelFormat::kRgba ? 4 : 1;
      ASSERT_EQ(sink.rows[y].size(),
                pixelBytes * static_cast<std::size_t>(right - picture.window.left));
      for (int x = picture.window.left; x < right; ++x) {
        PictureColour expected = kStripes[static_cast<std::size_t>(stripe(x, y))];
        PictureColour got = sink.colourAt(y, static_cast<std::size_t>(x - picture.window.left));
        // Stripe 5 is the magenta {250, 10, 246}, which is transparent in the pictures whose names
        // say so. In palette-4bit-transparent.png the window's first pixel, (1, 2), is one: 3 + 10
        // = 13, and 13 mod 8 = 5.
        const bool magentaGone =
            stripe(x, y) == 5 && (picture.file.find("transparent") != std::string::npos ||
                                  picture.file.find("alpha") != std::string::npos);
        if (magentaGone) {
          // Transparent: by alpha, or by the transparent index of a GIF.
          const bool transparent =
              got.alpha == 0 || sink.rows[y][static_cast<std::size_t>(x - picture.window.left)] ==
                                    sink.transparentIndex;
          EXPECT_TRUE(transparent) << x << "," << y;
          // The colour stored under a transparent pixel is not compared.
          continue;
        }
        got.alpha = expected.alpha;  // a GIF's table, an opaque picture
        ASSERT_EQ(got, expected) << x << "," << y;
      }
    }
  }
}

// Noise, which deflate cannot shrink: each row is a part of the file of its own.
void paintNoise(int y, std::vector<png_byte>& row) {
  // Seeding from y makes each row the same on every run, whatever order the rows are painted in.
  std::uint32_t state = static_cast<std::uint32_t>(y) * 2654435761u + 1;
  for (png_byte& byte : row) {
    state = state * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a generator repeat after short cycles.
    // Row 0 starts from state 1, steps to 1015568748 and so gives 60 as its first byte.
    byte = static_cast<png_byte>(state >> 24);
  }
}

TEST(PictureDecoders, APictureInOrderIsReadOnlyDownToTheWindow) {
  const std::vector<std::uint8_t> bytes = testing::libpngRgbPicture(400, 400, paintNoise);
  ASSERT_FALSE(bytes.empty());
  CountingReader input(bytes);
  RecordingSink sink;
  EXPECT_EQ(decodePngPicture(input, {0, 0, 320, 20}, sink).outcome, PictureOutcome::kDecoded);
  EXPECT_EQ(sink.rows.size(), 20u);
  // The 20 rows are a twentieth of the 400, so a limit of a tenth leaves room for reading ahead in
  // blocks but not for reading the whole file. This needs noise: rows that compressed well could
  // all fit into the first block read.
  EXPECT_LT(input.taken, bytes.size() / 10);
}

// bmp-24bit.bmp turned top-down: its rows in the other order and its height negative.
std::vector<std::uint8_t> topDownBitmap() {
  std::vector<std::uint8_t> bytes = fixture("bmp-24bit.bmp");
  // The offset of the pixels is stored little-endian at byte 10. Its two low bytes are enough for
  // an offset below 65536.
  const std::size_t pixelsAt = bytes[10] | bytes[11] << 8;
  const std::size_t rowBytes = 40 * 3;  // a multiple of 4 already
  // Swaps rows 0 and 29, 1 and 28, and so on to 14 and 15, then stops as the two indices cross.
  for (std::size_t top = 0, bottom = 29; top < bottom; ++top, --bottom) {
    std::swap_ranges(bytes.begin() + static_cast<std::ptrdiff_t>(pixelsAt + top * rowBytes),
                     bytes.begin() + static_cast<std::ptrdiff_t>(pixelsAt + (top + 1) * rowBytes),
                     bytes.begin() + static_cast<std::ptrdiff_t>(pixelsAt + bottom * rowBytes));
  }
  // Unsigned wrap-around gives 0xFFFFFFE2, the two's complement of -30. It is written low byte
  // first into the height field at byte 22, as E2 FF FF FF.
  const std::uint32_t height = 0u - 30u;
  for (std::size_t i = 0; i < 4; ++i) bytes[22 + i] = static_cast<std::uint8_t>(height >> (8 * i));
  return bytes;
}

TEST(PictureDecoders, ATopDownBitmapGivesTheSameRowsAsABottomUpOne) {
  const std::vector<std::uint8_t> bottomUp = fixture("bmp-24bit.bmp");
  const std::vector<std::uint8_t> topDown = topDownBitmap();
  RecordingSink fromBottomUp;
  RecordingSink fromTopDown;
  SpanReader bottomUpInput(bottomUp);
  SpanReader topDownInput(topDown);
  const PictureWindow window{2, 3, 20, 21};
  EXPECT_EQ(decodeBmpPicture(bottomUpInput, window, fromBottomUp).outcome,
            PictureOutcome::kDecoded);
  EXPECT_EQ(decodeBmpPicture(topDownInput, window, fromTopDown).outcome, PictureOutcome::kDecoded);
  // The header must report the height as a positive number although the file stores -30.
  EXPECT_EQ(fromTopDown.height, 30);
  EXPECT_EQ(fromTopDown.rows.size(), 21u);
  EXPECT_EQ(fromTopDown.rows, fromBottomUp.rows);
}

// A bottom-up 24-bit bitmap of 16384 x 16384 pixels (805 MB), made as it is read: the blue of
// each pixel is its row mod 251. Counts the bytes read and those passed over.
class HugeBitmapReader final : public ByteReader {
 public:
  static constexpr std::uint64_t kSide = 16384;
  // 49152 bytes, already a multiple of 4, so the rows need no padding.
  static constexpr std::uint64_t kRowBytes = kSide * 3;
  // 14 bytes of file header and 40 of info header.
  static constexpr std::uint64_t kPixelsAt = 54;

  std::size_t read(std::span<std::uint8_t> buffer) override {
    const std::uint64_t end = kPixelsAt + kRowBytes * kSide;
    std::size_t count = 0;
    // Bytes are computed one at a time from their position, so the bitmap is never held in memory.
    // At the end the count falls short, and further reads return 0.
    for (; count < buffer.size() && at_ < end; ++count, ++at_) buffer[count] = byteAt(at_);
    read_ += count;
    return count;
  }
  // Only the position moves and no bytes are made, which lets the test tell skipping from reading.
  // Going past the end is accepted, and the next read then returns 0.
  void skip(std::uint64_t count) override {
    at_ += count;
    skipped_ += count;
  }
  std::uint64_t bytesRead() const { return read_; }
  std::uint64_t bytesSkipped() const { return skipped_; }

 private:
  static std::uint8_t byteAt(std::uint64_t at) {
    if (at < kPixelsAt) return header()[at];
    // Rows are stored bottom first, so file row 0 is y = 16383, and y = 300 lies in file row
    // 16083.
    const std::uint64_t fileRow = (at - kPixelsAt) / kRowBytes;
    // A 24-bit pixel is stored blue, green, red, so the first byte of each three is the blue.
    const bool blue = (at - kPixelsAt) % kRowBytes % 3 == 0;
    // The remainder by 251 fits a byte, and since 251 is prime, a mistake of a power of two rows
    // still changes the value. Row 300 gives 49.
    return blue ? static_cast<std::uint8_t>((kSide - 1 - fileRow) % 251) : 0;
  }
  static const std::array<std::uint8_t, kPixelsAt>& header() {
    static const auto kHeader = [] {
      // Starts as zeros, so the fields not set below stay 0, among them the compression field,
      // where 0 means uncompressed.
      std::array<std::uint8_t, kPixelsAt> bytes{};
      // Writes the low `size` bytes of a value little-endian, as bitmap headers store their
      // numbers.
      const auto put = [&bytes](std::size_t at, std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
      };
      bytes[0] = 'B';
      bytes[1] = 'M';
      put(2, kPixelsAt + kRowBytes * kSide, 4);
      put(10, kPixelsAt, 4);
      put(14, 40, 4);
      put(18, kSide, 4);
      put(22, kSide, 4);
      put(26, 1, 2);
      put(28, 24, 2);
      return bytes;
    }();
    return kHeader;
  }
  std::uint64_t at_ = 0;
  std::uint64_t read_ = 0;
  std::uint64_t skipped_ = 0;
};

TEST(PictureDecoders, ABottomUpBitmapPassesOverTheRowsBelowTheWindowUnread) {
  HugeBitmapReader input;
  RecordingSink sink;
  const PictureWindow window{100, 300, 320, 200};
  ASSERT_EQ(decodeBmpPicture(input, window, sink).outcome, PictureOutcome::kDecoded);
  ASSERT_EQ(sink.rows.size(), 200u);
  // The window's first and last rows and one between, each at its first and last column. As red
  // and green must be 0, a start that is off by a byte within a pixel would show as well.
  for (const int y : {300, 401, 499}) {
    EXPECT_EQ(sink.colourAt(y, 0), (PictureColour{0, 0, static_cast<std::uint8_t>(y % 251)}));
    EXPECT_EQ(sink.colourAt(y, 319), (PictureColour{0, 0, static_cast<std::uint8_t>(y % 251)}));
  }
  // The window's rows and a buffer's worth; the 15884 rows below the window are skipped.
  EXPECT_LT(input.bytesRead(), 200 * HugeBitmapReader::kRowBytes + (1u << 16));
  // Rows 500 to 16383 come first in the file. The allowance of 65536 bytes covers what a decoder
  // had already read into a buffer before it began to skip.
  EXPECT_GE(input.bytesSkipped(), (16384u - 500u) * HugeBitmapReader::kRowBytes - (1u << 16));
}

TEST(PictureDecoders, EachDecoderRefusesTheOthersFilesWithoutAWord) {
  RecordingSink sink;
  const std::vector<std::uint8_t> gif = fixture("gif89a-local-table.gif");
  const std::vector<std::uint8_t> png = fixture("rgb.png");
  SpanReader gifInput(gif);
  SpanReader pngInput(png);
  EXPECT_EQ(decodePngPicture(gifInput, {0, 0, 9, 9}, sink).outcome, PictureOutcome::kNotRecognised);
  EXPECT_EQ(decodeGifPicture(pngInput, {0, 0, 9, 9}, sink).outcome, PictureOutcome::kNotRecognised);
  // Both decoders share this sink, so a width of 0 shows that neither called start with a
  // picture's size.
  EXPECT_EQ(sink.width, 0);
}

}  // namespace
}  // namespace qw
