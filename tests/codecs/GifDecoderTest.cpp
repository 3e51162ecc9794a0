// The GIF reader on its own: bytes in through a ByteReader, pixels out to a sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "codecs/GifReader.h"
#include "support/GifCanvas.h"
#include "support/GifFixtures.h"
#include "support/PixelDifference.h"

namespace qw {
namespace {

using testing::bytesOf;
using testing::CanvasSink;
using testing::GifBytes;
using testing::GifPicture;
using testing::kCanvasPixels;

// The canvas our reader draws, or nullopt when it rejects the file.
std::optional<std::vector<std::uint8_t>> decoded(std::string_view bytes) {
  SpanReader input(bytesOf(bytes));
  CanvasSink sink;
  // The profile and canvas size passed here are the ones the reference is compared under, so a
  // change to either affects nearly every test below.
  const GifOutcome outcome = readGif(input, kGif87aImport, kGifCanvas, sink);
  EXPECT_EQ(sink.faults, 0);
  // A stream that breaks off still counts as drawn: the rows that came are on the canvas and are
  // compared. For other outcomes the sink must not even have been started.
  if (outcome != GifOutcome::kDrawn && outcome != GifOutcome::kCutShort) {
    EXPECT_EQ(sink.starts, 0) << "a rejected file reached the sink";
    return std::nullopt;
  }
  EXPECT_EQ(sink.starts, 1);
  return sink.canvas;
}

// Used for failure messages only. Two rejections compare equal and so never get here, which leaves
// at most one side without a canvas.
std::string firstDifference(const std::optional<std::vector<std::uint8_t>>& actual,
                            const std::optional<std::vector<std::uint8_t>>& expected) {
  if (!actual || !expected) return actual ? "expected a rejection" : "rejected";
  return testing::firstDifference(*actual, *expected, kGifCanvasWidth);
}

// The comparison is between optionals, so a file that both decoders reject passes too, and a file
// that only one of them rejects fails.
void expectSameAsReference(std::string_view bytes, const std::string& what) {
  const auto actual = decoded(bytes);
  const auto expected = testing::referenceScreen(bytes);
  EXPECT_TRUE(actual == expected) << what << ": first difference "
                                  << firstDifference(actual, expected);
}

// --- outcomes ---

struct OutcomeCase {
  const char* what;
  std::string bytes;
  GifOutcome outcome;
};

TEST(GifDecoder, SaysWhyAFileIsRejectedAndTellsTheSinkNothing) {
  // Each bad file is the valid one with a single field changed, so the outcome can be put down to
  // that field. The lambdas passed in must not capture, as they become plain function pointers.
  const auto with = [](void (*change)(GifBytes&)) {
    GifBytes file;
    change(file);
    return file.bytes();
  };
  const std::string valid = GifBytes{}.bytes();
  // The cut lengths follow the file's layout: 13 bytes of signature and screen descriptor, 768 of
  // colour map (256 colours of three bytes), 10 of image descriptor and 1 of minimum code size. So
  // 13 + 768 + 10 ends just before the code size, and one byte more ends just behind it, where the
  // file is no longer rejected but cut short.
  const std::vector<OutcomeCase> cases = {
      {"a valid file", valid, GifOutcome::kDrawn},
      {"a GIF89a file", with([](GifBytes& f) { f.signature = "GIF89a"; }), GifOutcome::kNotGif},
      {"an empty file", "", GifOutcome::kNotGif},
      {"a screen descriptor cut short", valid.substr(0, 12), GifOutcome::kScreenDescriptorCut},
      {"a reserved byte of 1", with([](GifBytes& f) { f.reserved = 1; }),
       GifOutcome::kReservedByteSet},
      {"a colour map cut short", valid.substr(0, 100), GifOutcome::kColourMapCut},
      {"the trailer first", with([](GifBytes& f) { f.blocksBeforeImage = ";"; }),
       GifOutcome::kNoImage},
      {"a local colour map", with([](GifBytes& f) { f.imageFlags = 0x80; }),
       GifOutcome::kLocalColourMap},
      {"an image descriptor cut short", valid.substr(0, 13 + 768 + 5),
       GifOutcome::kImageDescriptorCut},
      {"no minimum code size", valid.substr(0, 13 + 768 + 10), GifOutcome::kBadCodeSize},
      {"a minimum code size of 12", with([](GifBytes& f) { f.minimumCodeSize = 12; }),
       GifOutcome::kBadCodeSize},
      {"an image descriptor but no code stream", valid.substr(0, 13 + 768 + 11),
       GifOutcome::kCutShort},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.what);
    SpanReader input(bytesOf(c.bytes));
    CanvasSink sink;
    EXPECT_EQ(readGif(input, kGif87aImport, kGifCanvas, sink), c.outcome);
    // The sink hears of a picture exactly when its headers were accepted, so a cut stream starts
    // it as a whole one does.
    const bool drawn = c.outcome == GifOutcome::kDrawn || c.outcome == GifOutcome::kCutShort;
    EXPECT_EQ(sink.starts, drawn ? 1 : 0);
    EXPECT_EQ(sink.faults, 0);
  }
}

TEST(GifDecoder, HandsTheColourMapAndBackgroundToTheSink) {
  // A picture of 5 by 6 pixels at 3,4 leaves nearly the whole canvas uncovered, so the canvas
  // check depends on the background as well as on the pixels.
  const GifPicture picture = testing::noisePicture(3, 4, 5, 6, false, 3, 8);
  const std::string bytes = testing::encodeWithGiflib(picture);
  SpanReader input(bytesOf(bytes));
  CanvasSink sink;
  ASSERT_EQ(readGif(input, kGif87aImport, kGifCanvas, sink), GifOutcome::kDrawn);
  EXPECT_EQ(sink.colourMap, picture.colourMap);
  EXPECT_EQ(sink.canvas, testing::expectedScreen(picture));
}

// --- the fast paths against the plain reference decoder ---

// Files of every kind the fast paths treat apart: pixels written straight into a row, strings
// crossing row ends and the canvas's edge, rows and columns off the canvas only counted.
std::vector<std::pair<std::string, std::string>> referenceFiles() {
  struct Shape {
    const char* what;
    int left, top, width, height;
    bool interlaced;
  };
  // The offset cases pass the 320 by 200 canvas on purpose: 250 + 100 runs 30 columns over the
  // right edge, and 150 + 80 runs 30 rows over the bottom. Column 319 is the last one on the
  // canvas, while the pictures at top 210 and left 330 miss it altogether.
  const std::vector<Shape> shapes = {
      {"full screen", 0, 0, 320, 200, false},
      {"full screen interlaced", 0, 0, 320, 200, true},
      {"offset and cut", 250, 150, 100, 80, false},
      {"offset and cut interlaced", 7, 50, 400, 300, true},
      {"one column", 319, 0, 1, 260, true},
      {"wider than the screen", 0, 0, 1000, 20, false},
      {"below the screen", 0, 210, 30, 30, false},
      {"right of the screen", 330, 0, 30, 30, true},
      {"odd rows", 1, 1, 37, 5, true},
  };
  std::vector<std::pair<std::string, std::string>> files;
  for (const Shape& shape : shapes) {
    for (int colourBits : {1, 3, 7}) {  // minimum code sizes 2, 4 and 8
      const GifPicture noise = testing::noisePicture(shape.left, shape.top, shape.width,
                                                     shape.height, shape.interlaced, colourBits, 5);
      const std::string name =
          std::string(shape.what) + ", " + std::to_string(colourBits + 1) + " bits";
      files.emplace_back(name + ", giflib", testing::encodeWithGiflib(noise));
      GifPicture plain = noise;
      // With one value throughout, LZW strings grow by about a pixel per code, so they soon span
      // the ends of narrow rows. Over 64000 pixels they reach some 357 pixels, longer than a full
      // row of 320.
      std::fill(plain.image.pixels.begin(), plain.image.pixels.end(), 1);
      files.emplace_back(name + ", plain, full table kept",
                         testing::encodeOurselves(plain, colourBits + 1, {.clearWhenFull = false}));
      GifPicture stripes = noise;
      for (std::size_t i = 0; i < stripes.image.pixels.size(); ++i) {
        // Runs of 11 pixels of one value, cycling through the palette: with 1 colour bit the
        // values are 0 to 3 and repeat after 44 pixels. As 11 doesn't divide 320, runs also cross
        // the row ends of a full screen.
        stripes.image.pixels[i] = static_cast<int>(i / 11 % (2u << colourBits));
      }
      files.emplace_back(
          name + ", stripes, no leading clear",
          testing::encodeOurselves(stripes, colourBits + 1, {.clearAtStart = false}));
    }
  }
  // The 333 by 207 picture at row 3 passes the right edge by 13 columns and the bottom by 10 rows,
  // so clipping is tested at each code size, interlaced for the even ones. From size 9 on, the
  // codes for single pixels go beyond what a byte holds, and the two decoders must agree there
  // too.
  for (int codeSize = 2; codeSize <= 11; ++codeSize) {
    GifPicture picture = testing::noisePicture(0, 3, 333, 207, codeSize % 2 == 0, 7, 9);
    picture.image.pixels = testing::noisePixels(333 * 207, 1 << codeSize, 13);
    files.emplace_back("code size " + std::to_string(codeSize),
                       testing::encodeOurselves(picture, codeSize, {.clearWhenFull = false}));
  }
  files.emplace_back("long codes, 3000 x 3000 interlaced",
                     testing::plainLongCodesGif(3000, 3000, true, 77));
  files.emplace_back("long codes, 5000 x 40", testing::plainLongCodesGif(5000, 40, false, 78));
  return files;
}

TEST(GifDecoder, DecodesExactlyAsThePlainReferenceDecoder) {
  for (const auto& [what, bytes] : referenceFiles()) expectSameAsReference(bytes, what);
}

TEST(GifDecoder, FilesCutShortDecodeAsThePlainReferenceDecoder) {
  for (const auto& [what, bytes] : referenceFiles()) {
    // The cuts are at one to eleven twelfths; the whole file is covered by the test before. A cut
    // may fall in the headers or in the stream, as the comparison copes with rejections and with
    // partial canvases.
    for (int part = 1; part < 12; ++part) {
      const std::size_t cut = bytes.size() * static_cast<std::size_t>(part) / 12;
      expectSameAsReference(std::string_view(bytes).substr(0, cut),
                            what + ", cut at " + std::to_string(cut));
    }
  }
}

// Corrupt codes, wrong block sizes, early end codes: whatever the stream holds, both agree.
TEST(GifDecoder, DamagedStreamsDecodeAsThePlainReferenceDecoder) {
  // The seed is fixed, so a mutant named in a failure comes up again in the next run. Adding a
  // file or a change to the loops shifts the mutants of the files after it.
  std::mt19937 random(2024);
  for (const auto& [what, bytes] : referenceFiles()) {
    // The search starts behind the 13 bytes of signature and screen descriptor, whose size fields
    // could hold the byte of a comma.
    const std::size_t streamStart = bytes.find(',', 13);
    ASSERT_NE(streamStart, std::string::npos);
    for (int mutant = 0; mutant < 8; ++mutant) {
      std::string damaged = bytes;
      for (int change = 0; change < 3; ++change) {
        // Both ends of the distribution are included, hence the size less one. It is made anew for
        // each change, but the engine runs on.
        std::uniform_int_distribution<std::size_t> place(streamStart + 10, damaged.size() - 1);
        damaged[place(random)] = static_cast<char>(random());
      }
      expectSameAsReference(damaged, what + ", mutant " + std::to_string(mutant));
    }
  }
}

// Random code streams for every minimum code size, 0 and 1 included, on a few shapes.
TEST(GifDecoder, RandomStreamsDecodeAsThePlainReferenceDecoder) {
  std::mt19937 random(77);
  for (int codeSize = 0; codeSize <= 11; ++codeSize) {
    for (int stream = 0; stream < 20; ++stream) {
      GifBytes file;
      file.minimumCodeSize = codeSize;
      // Multiplication and remainder go from left to right, so stream 11 gets a width of 1 + 407 %
      // 400 = 8. The left edges are 0, 150 and 300, so many of the wider images run off the
      // canvas.
      file.left = stream % 3 * 150;
      file.width = 1 + stream * 37 % 400;
      file.height = 1 + stream * 53 % 300;
      // 0x40 is the interlace bit of the image descriptor.
      file.imageFlags = stream % 2 == 0 ? 0x40 : 0;
      std::string data(static_cast<std::size_t>(200 + stream * 97), '\0');
      // About a quarter of the bytes are forced to zero, which makes low codes far more frequent
      // than even noise would.
      for (char& byte : data) byte = static_cast<char>(random() % 4 == 0 ? 0 : random());
      // Block sizes stay within 1 to 255, the most a GIF sub-block can hold: stream 9 gives 1 +
      // 279 % 255 = 25. A size of 0 would end the data.
      file.codeStream = testing::asSubBlocks(data, 1 + stream * 31 % 255);
      expectSameAsReference(file.bytes(), "code size " + std::to_string(codeSize) + ", stream " +
                                              std::to_string(stream));
    }
  }
}

// The fuzzer's seeds and every finding committed beside them.
TEST(GifDecoder, FuzzCorpusDecodesAsThePlainReferenceDecoder) {
  const std::filesystem::path corpus =
      std::filesystem::path(QUILTWORKS_SOURCE_DIR) / "fuzz" / "corpus" / "gif_reader";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    // The stream buffer's iterators take the bytes as they are; formatted reading would skip those
    // that look like white space.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    expectSameAsReference(bytes, entry.path().filename().string());
    ++files;
  }
  // An empty folder would otherwise let the test pass without a single comparison.
  EXPECT_GT(files, 0);
}

// --- streaming ---

// A file followed by junk that seems never to end, counting the bytes it hands out.
class EndlessReader final : public ByteReader {
 public:
  explicit EndlessReader(std::string head) : head_(std::move(head)) {}

  // Fills the whole buffer every time and so never reports an end. With a head of 100 bytes, 90 of
  // them served, a buffer of 16 gets the last 10 and then six junk bytes.
  std::size_t read(std::span<std::uint8_t> buffer) override {
    const std::size_t fromHead =
        std::min(buffer.size(), head_.size() - std::min(served_, head_.size()));
    std::memcpy(buffer.data(), head_.data() + served_, fromHead);
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(fromHead), buffer.end(), 0x5A);
    // Junk is counted too, so served() shows how far the decoder read past the picture.
    served_ += buffer.size();
    return buffer.size();
  }
  std::uint64_t served() const { return served_; }

 private:
  std::string head_;
  std::uint64_t served_ = 0;
};

// The reader reads ahead by at most a chunk of 16 KB and a block of joined code bytes.
constexpr std::uint64_t kReadAhead = 16 * 1024 + 4096;

TEST(GifDecoder, ASmallPictureBeforeEndlessJunkReadsOnlyThePicture) {
  const GifPicture picture = testing::noisePicture(10, 10, 100, 100, true, 7, 4);
  std::string bytes = testing::encodeWithGiflib(picture);
  EndlessReader input(bytes);
  CanvasSink sink;
  ASSERT_EQ(readGif(input, kGif87aImport, kGifCanvas, sink), GifOutcome::kDrawn);
  EXPECT_EQ(sink.canvas, testing::expectedScreen(picture));
  EXPECT_LE(input.served(), bytes.size() + kReadAhead);
}

// Once the screen's rows are done nothing more is read: a tall picture is read only as far as
// its row 200.
TEST(GifDecoder, StopsReadingOnceTheScreenIsDone) {
  const GifPicture picture = testing::noisePicture(0, 0, 640, 2000, false, 7, 6);
  const std::string bytes = testing::encodeWithGiflib(picture);
  EndlessReader input(bytes);
  CanvasSink sink;
  ASSERT_EQ(readGif(input, kGif87aImport, kGifCanvas, sink), GifOutcome::kDrawn);
  EXPECT_EQ(sink.canvas, testing::expectedScreen(picture));
  // The canvas needs 200 of the 2000 rows, and noise costs about the same in each row, so a tenth
  // of the file is enough.
  EXPECT_LE(input.served(), bytes.size() / 10 + kReadAhead) << "of " << bytes.size();
}

// 65535 x 65535 pixels of long codes, interlaced: the first three passes run through the whole
// height, so half the stream is read, but only the pixels that reach the screen are written.
TEST(GifDecoder, TheLargestInterlacedPictureStopsAfterItsLastScreenRow) {
  const std::string bytes = testing::plainLongCodesGif(65535, 65535, true, 200);
  EndlessReader input(bytes);
  CanvasSink sink;
  ASSERT_EQ(readGif(input, kGif87aImport, kGifCanvas, sink), GifOutcome::kDrawn);
  EXPECT_EQ(sink.canvas, std::vector<std::uint8_t>(kCanvasPixels, 200));
  // The background could have the right value by chance, so each pixel must also have been
  // written.
  EXPECT_TRUE(std::all_of(sink.seen.begin(), sink.seen.end(), [](bool seen) { return seen; }));
  // In an interlaced GIF the odd rows come last, in the fourth pass. Row 199 is one of them, so a
  // correct decoder can't stop before half of the stream; the bound of six tenths below leaves
  // room for the odd rows down to 199 and the read-ahead.
  EXPECT_GT(input.served(), bytes.size() / 2);
  EXPECT_LT(input.served(), bytes.size() * 6 / 10);
}

}  // namespace
}  // namespace qw
