/*
 * Decodes PNG data from a ByteReader with libpng and hands the window's rows to a PictureSink, as
 * palette indices or as RGBA. The signature is read first, then readLayout takes the header and
 * sets the transformations, and only then are rows read. Plain pictures go to the sink row by row,
 * while interlaced ones are gathered in a buffer until their passes are done. PngRowStream keeps
 * the same state between calls so that reading can go on further down. libpng's errors jump back
 * to guarded, which turns them into false, and damaged makes the result from what PngInput
 * recorded.
 */
#include "codecs/PngPictureDecoder.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace qw {
namespace {

constexpr std::size_t kSignatureSize = 8;
// Ancillary chunks beyond this size (text, colour profiles) are skipped.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;
constexpr png_uint_32 kMaxCachedChunks = 128;
constexpr int kAdam7Passes = 7;
constexpr std::size_t kRgbaBytes = 4;
constexpr png_uint_32 kLargestPngSide = 0x7FFFFFFF;
// Chunks the decoder has no use for, whose length libpng would otherwise allocate before
// reading them: they are passed over.
constexpr png_byte kIgnoredChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0pCAL\0sCAL\0eXIf\0";
// Must equal the number of names in kIgnoredChunks, each of them four letters and a zero byte.
constexpr int kIgnoredChunkCount = 8;

// What the callbacks share with the decoder: the bytes' source and what went wrong.
struct PngInput {
  ByteReader& reader;
  // Set only when the reader threw, which is how damaged tells a failing source from a faulty
  // file.
  std::exception_ptr readerFailure;
  std::string problem;

  // Exactly length bytes, or false; a failing reader is kept to be raised again outside libpng.
  bool fill(png_bytep data, std::size_t length) noexcept {
    try {
      // The reader gives fewer bytes than asked only at the end of the input, so a short count
      // means the file stops too early.
      return reader.read({data, length}) == length;
    } catch (...) {
      readerFailure = std::current_exception();
      return false;
    }
  }
};

PngInput& inputOf(png_structp png) {
  return *static_cast<PngInput*>(png_get_io_ptr(png));
}

void readBytes(png_structp png, png_bytep data, std::size_t length) {
  // png_error does not return: it ends in onError's jump, so libpng never goes on with a
  // half-filled buffer.
  if (!inputOf(png).fill(data, length)) png_error(png, "the file is cut short");
}

// libpng's errors end in a jump back to the step that was running (see guarded).
void onError(png_structp png, png_const_charp message) {
  auto* input = static_cast<PngInput*>(png_get_error_ptr(png));
  input->problem = message;  // a short text; should it fail, the jump still comes
  png_longjmp(png, 1);
}

// Warnings are dropped; without a handler of its own libpng would print them to stderr.
void onWarning(png_structp, png_const_charp) {}

// Runs a step of libpng calls; false when libpng reported an error inside it. The steps hold
// only plain values, so the jump out of them skips no destructor.
template <typename Step>
bool guarded(png_structp png, const Step& step) {
  // The jump target is valid only while this call is running, so each later group of reading calls
  // needs a guarded call of its own.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  step();
  return true;
}

// The decoder's libpng state, given back in every case.
class PngReading {
 public:
  // libpng keeps the address of input for both its error and its read callback, so input must stay
  // in place for as long as this object lives. If either struct cannot be made, info_ is null and
  // ready() says so.
  explicit PngReading(PngInput& input)
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, onError, onWarning)),
        info_(png_ ? png_create_info_struct(png_) : nullptr) {
    if (png_ == nullptr) return;
    png_set_read_fn(png_, &input, readBytes);
    // hasPngSignature has already taken these eight bytes from the reader, so libpng must start at
    // the first chunk.
    png_set_sig_bytes(png_, static_cast<int>(kSignatureSize));
    // libpng's default limits lie below kMaxPictureSide. Raising them lets a picture that is too
    // large reach the decoder's own check and come out as kTooLarge, not as a libpng error.
    png_set_user_limits(png_, kLargestPngSide, kLargestPngSide);
    png_set_chunk_malloc_max(png_, kMaxChunkBytes);
    png_set_chunk_cache_max(png_, kMaxCachedChunks);
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, kIgnoredChunkCount);
  }
  ~PngReading() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  // A copy would free the same libpng structs a second time.
  PngReading(const PngReading&) = delete;
  PngReading& operator=(const PngReading&) = delete;

  bool ready() const { return info_ != nullptr; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_;
};

// The picture as libpng gives it after the transformations.
struct Layout {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool indexed = false;
  bool interlaced = false;
  std::size_t rowBytes = 0;
  std::size_t pixelBytes = 0;
  int colourCount = 0;
  std::array<PictureColour, PNG_MAX_PALETTE_LENGTH> colours{};
};

void takePalette(png_structp png, png_infop info, Layout& layout) {
  png_colorp palette = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &palette, &count) == 0) return;
  layout.colourCount = std::min(count, PNG_MAX_PALETTE_LENGTH);
  for (int i = 0; i < layout.colourCount; ++i)
    layout.colours[i] = {palette[i].red, palette[i].green, palette[i].blue, 0xFF};
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  // The tRNS table may be shorter than the palette: with 16 colours and 3 alphas, entries 3 to 15
  // keep the 0xFF set above.
  if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) == 0) return;
  for (int i = 0; i < std::min(alphaCount, layout.colourCount); ++i)
    layout.colours[i].alpha = alphas[i];
}

// Palette pictures keep their indices, one a byte; every other becomes 8-bit RGBA.
void chooseTransformations(png_structp png, png_infop info) {
  const int colourType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    // Spreads indices of 1, 2 or 4 bits to a byte each, without changing their values.
    png_set_packing(png);
    return;
  }
  if (bitDepth == 16) png_set_scale_16(png);
  if (bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  // Adds an opaque alpha byte only where the pixels still have no alpha, so every picture without
  // a palette ends with four channels.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
}

void readLayout(png_structp png, png_infop info, Layout& layout) {
  png_read_info(png, info);
  layout.width = png_get_image_width(png, info);
  layout.height = png_get_image_height(png, info);
  // Leaves before any row size is worked out; the callers test the same limit again and return
  // kTooLarge.
  if (layout.width > kMaxPictureSide || layout.height > kMaxPictureSide) return;
  layout.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  layout.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  if (layout.indexed) takePalette(png, info, layout);
  chooseTransformations(png, info);
  // Makes libpng apply the chosen transformations to info, so the row size, depth and channels
  // asked for below describe the rows as they will come.
  png_read_update_info(png, info);
  layout.rowBytes = png_get_rowbytes(png, info);
  layout.pixelBytes = layout.indexed ? 1 : kRgbaBytes;
  if (png_get_bit_depth(png, info) != 8 ||
      png_get_channels(png, info) != (layout.indexed ? 1 : kRgbaBytes))
    png_error(png, "unexpected pixel layout");
}

// The window on the picture, in bytes of the transformed rows.
struct Span {
  std::size_t top = 0;
  std::size_t bottom = 0;
  std::size_t left = 0;
  std::size_t right = 0;
};

// Needs a layout that has passed the size check, so that its sides fit an int. With a height of
// 100, a window from row 90 that is 20 high gives rows 90 to 99 (bottom is 100, exclusive); one
// from row 150 gives an empty span at 100.
Span windowSpan(const PictureWindow& window, const Layout& layout) {
  const auto width = static_cast<int>(layout.width);
  const auto height = static_cast<int>(layout.height);
  const auto top = static_cast<std::size_t>(std::min(window.top, height));
  const auto left = static_cast<std::size_t>(std::min(window.left, width));
  return {top, top + static_cast<std::size_t>(windowRowsOnPicture(window, height)), left,
          left + static_cast<std::size_t>(windowColumnsOnPicture(window, width))};
}

// Rows in order up to the window's last one.
void readRowsInOrder(png_structp png, const Layout& layout, const Span& span, png_bytep row,
                     PictureSink& sink) {
  const std::size_t from = span.left * layout.pixelBytes;
  const std::size_t count = (span.right - span.left) * layout.pixelBytes;
  // Starts at row 0 even for a window lower down, because the compressed rows can only be read in
  // sequence.
  for (std::size_t y = 0; y < span.bottom; ++y) {
    png_read_row(png, row, nullptr);
    if (y >= span.top) sink.row(static_cast<int>(y), {row + from, count});
    sink.working();
  }
}

// Every pass row (the last pass only down to the window's end), the window's pixels of each
// placed into the gathered window.
void gatherPasses(png_structp png, const Layout& layout, const Span& span, png_bytep row,
                  std::uint8_t* gathered, PictureSink& sink) {
  const std::size_t columns = span.right - span.left;
  const std::size_t bytes = layout.pixelBytes;
  for (int pass = 0; pass < kAdam7Passes; ++pass) {
    const std::size_t passColumns = PNG_PASS_COLS(layout.width, pass);
    const std::size_t passRows = PNG_PASS_ROWS(layout.height, pass);
    if (passColumns == 0) continue;  // libpng skips such a pass whole
    const std::size_t firstColumn = PNG_PASS_START_COL(pass);
    const std::size_t columnStep = std::size_t{1} << PNG_PASS_COL_SHIFT(pass);
    // The pass's columns from the first at or after the window's left edge.
    const std::size_t firstInWindow =
        span.left > firstColumn ? (span.left - firstColumn + columnStep - 1) / columnStep : 0;
    for (std::size_t r = 0; r < passRows; ++r) {
      const std::size_t y = PNG_PASS_START_ROW(pass) + (r << PNG_PASS_ROW_SHIFT(pass));
      // Only the last pass can stop early: the rows of an earlier pass must be read even below the
      // window, since the next pass follows them in the stream.
      if (pass == kAdam7Passes - 1 && y >= span.bottom) return;
      png_read_row(png, row, nullptr);
      sink.working();
      if (y < span.top || y >= span.bottom) continue;
      std::uint8_t* out = gathered + (y - span.top) * columns * bytes;
      for (std::size_t k = firstInWindow; k < passColumns; ++k) {
        // k counts pixels in the packed pass row, while x is the same pixel's column in the
        // picture.
        const std::size_t x = firstColumn + k * columnStep;
        if (x >= span.right) break;
        std::memcpy(out + (x - span.left) * bytes, row + k * bytes, bytes);
      }
    }
  }
}

PictureResult damaged(PngInput& input) {
  // The reader's own exception goes first; the text in problem would only say that the file is cut
  // short.
  if (input.readerFailure) std::rethrow_exception(input.readerFailure);
  return {PictureOutcome::kDamaged, input.problem};
}

bool hasPngSignature(ByteReader& reader) {
  std::array<png_byte, kSignatureSize> signature{};
  return reader.read(signature) == signature.size() &&
         png_sig_cmp(signature.data(), 0, signature.size()) == 0;
}

}  // namespace

struct PngRowStream::State {
  explicit State(ByteReader& reader) : input{reader, nullptr, {}}, reading(input) {}
  // Declared before reading, which holds its address and must be destroyed first.
  PngInput input;
  PngReading reading;
  Layout layout;
  // Its colour table is a view of layout.colours, valid because the State stays at one place on
  // the heap.
  PictureHeader header;
  std::vector<png_byte> row;
  std::size_t nextRow = 0;
  bool broken = false;
};

PngRowStream::PngRowStream(ByteReader& reader) : state_(std::make_unique<State>(reader)) {}
PngRowStream::~PngRowStream() = default;

PictureResult PngRowStream::open() {
  State& s = *state_;
  // Stays set on each early return below, so readOn refuses to read after a failed open.
  s.broken = true;
  if (!hasPngSignature(s.input.reader)) return {PictureOutcome::kNotRecognised, {}};
  if (!s.reading.ready()) throw std::bad_alloc();
  png_structp png = s.reading.png();
  if (!guarded(png, [&] { readLayout(png, s.reading.info(), s.layout); })) return damaged(s.input);
  if (s.layout.width > kMaxPictureSide || s.layout.height > kMaxPictureSide)
    return {PictureOutcome::kTooLarge, {}};
  if (s.layout.interlaced) return {PictureOutcome::kUnsupported, "an interlaced PNG"};
  s.row.resize(s.layout.rowBytes);
  s.header = {static_cast<int>(s.layout.width), static_cast<int>(s.layout.height),
              s.layout.indexed ? PixelFormat::kIndexed : PixelFormat::kRgba,
              std::span(s.layout.colours).first(static_cast<std::size_t>(s.layout.colourCount))};
  s.broken = false;
  return {};
}

const PictureHeader& PngRowStream::header() const {
  return state_->header;
}

int PngRowStream::nextRow() const {
  return static_cast<int>(state_->nextRow);
}

PictureResult PngRowStream::readOn(const PictureWindow& window, PictureSink& sink) {
  State& s = *state_;
  // Rows already passed cannot be read again: after a window ending at row 20, one from row 20 is
  // taken and one from row 10 refused, before the sink hears anything.
  if (s.broken || static_cast<std::size_t>(window.top) < s.nextRow)
    return {PictureOutcome::kDamaged, "the rows are read already"};
  sink.start(s.header);
  const Span span = windowSpan(window, s.layout);
  const std::size_t from = span.left * s.layout.pixelBytes;
  const std::size_t count = (span.right - span.left) * s.layout.pixelBytes;
  png_structp png = s.reading.png();
  // A throw from the sink leaves this set as well as a libpng error does.
  s.broken = true;  // until the rows have come
  const bool read = guarded(png, [&] {
    // The position is kept in the State, so the next call goes on from it; rows between it and the
    // window are decoded and dropped.
    for (; s.nextRow < span.bottom; ++s.nextRow) {
      png_read_row(png, s.row.data(), nullptr);
      if (s.nextRow >= span.top)
        sink.row(static_cast<int>(s.nextRow), {s.row.data() + from, count});
      sink.working();
    }
  });
  if (!read) return damaged(s.input);
  s.broken = false;
  return {};
}

PictureResult decodePngPicture(ByteReader& reader, const PictureWindow& window, PictureSink& sink) {
  if (!hasPngSignature(reader)) return {PictureOutcome::kNotRecognised, {}};
  PngInput input{reader, nullptr, {}};
  PngReading reading(input);
  if (!reading.ready()) throw std::bad_alloc();
  png_structp png = reading.png();
  Layout layout;
  if (!guarded(png, [&] { readLayout(png, reading.info(), layout); })) return damaged(input);
  if (layout.width > kMaxPictureSide || layout.height > kMaxPictureSide)
    return {PictureOutcome::kTooLarge, {}};
  const Span span = windowSpan(window, layout);
  const std::size_t windowBytes =
      (span.bottom - span.top) * (span.right - span.left) * layout.pixelBytes;
  // Only an interlaced picture needs memory for its whole window. The limit is in bytes,
  // 16,777,216 in all: 2048 by 2048 pixels of RGBA, or 4096 by 4096 of indices.
  if (layout.interlaced && windowBytes > kMaxWindowPixels * kRgbaBytes)
    return {PictureOutcome::kTooLarge, {}};

  // Both buffers are allocated out here, so a jump out of a guarded step does not pass their
  // destructors.
  std::vector<png_byte> row(layout.rowBytes);
  std::vector<std::uint8_t> gathered(layout.interlaced ? windowBytes : 0);
  sink.start({static_cast<int>(layout.width), static_cast<int>(layout.height),
              layout.indexed ? PixelFormat::kIndexed : PixelFormat::kRgba,
              std::span(layout.colours).first(static_cast<std::size_t>(layout.colourCount))});
  if (!layout.interlaced) {
    if (!guarded(png, [&] { readRowsInOrder(png, layout, span, row.data(), sink); }))
      return damaged(input);
    return {};
  }
  // A fault in any pass that is read returns before the first row is handed over, though the
  // sink's start has been called.
  if (!guarded(png, [&] { gatherPasses(png, layout, span, row.data(), gathered.data(), sink); }))
    return damaged(input);
  const std::size_t rowBytes = (span.right - span.left) * layout.pixelBytes;
  for (std::size_t y = span.top; y < span.bottom; ++y)
    sink.row(static_cast<int>(y), std::span(gathered).subspan((y - span.top) * rowBytes, rowBytes));
  return {};
}

}  // namespace qw
