/*
 * Decodes uncompressed bitmaps of 1 to 32 bits a pixel and passes the rows of a window to a sink.
 * readLayout goes strictly forward through headers, masks and colour table, fills a Layout and
 * leaves the input at the first pixel row. decodeBmpPicture then starts the sink, skips to the
 * window and converts one row at a time. A default PictureResult means success, so helpers return
 * {} to go on and callers pass any other outcome straight up.
 */
#include "codecs/BmpPictureDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "codecs/GifInput.h"

namespace qw {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kMaxHeaderSize = 124;    // BITMAPV5HEADER
constexpr std::size_t kMaskedHeaderSize = 52;  // from here on the header holds the masks
constexpr std::uint32_t kPlainCompression = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;
constexpr std::size_t kTableEntryBytes = 4;  // blue, green, red, unused

// Numbers are stored low byte first: 34 12 gives 0x1234. The caller sees to it that both bytes are
// inside the span.
std::uint32_t wordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes[at] | std::uint32_t{bytes[at + 1]} << 8;
}
std::uint32_t longAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  return wordAt(bytes, at) | wordAt(bytes, at + 2) << 16;
}

PictureResult damaged(std::string problem) {
  return {PictureOutcome::kDamaged, std::move(problem)};
}

// One colour channel of a 16- or 32-bit pixel: its mask, stretched to 8 bits.
class Channel {
 public:
  Channel() = default;
  // A mask of 0 is kept apart because its count of trailing zeros is 32, too far to shift by, and
  // a top of 0 would be divided by. Mask 0x7C00 gives shift 10 and top 31.
  explicit Channel(std::uint32_t mask)
      : mask_(mask),
        shift_(mask == 0 ? 0 : std::countr_zero(mask)),
        top_(mask == 0 ? 1 : mask >> shift_) {}

  bool present() const { return mask_ != 0; }
  // Scales so that the channel's highest value becomes 255, rounding down: with mask 0x7C00, pixel
  // 0x4000 holds 16, and 16 * 255 / 31 is 131. The product is made in 64 bits because a wide mask
  // would overflow 32.
  std::uint8_t of(std::uint32_t pixel) const {
    return static_cast<std::uint8_t>(std::uint64_t{(pixel & mask_) >> shift_} * 255 / top_);
  }

 private:
  std::uint32_t mask_ = 0;
  // Must stay declared before top_, whose initialiser reads it.
  int shift_ = 0;
  std::uint64_t top_ = 1;
};

// The table is filled for 8 bits a pixel or fewer; the channels count for 16 and 32.
struct Layout {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bitsPerPixel = 0;
  std::uint32_t compression = 0;
  std::vector<PictureColour> table;
  std::array<Channel, 4> channels;  // red, green, blue, alpha
  std::size_t rowBytes = 0;
};

// 0x7C00 moves down to 31, and 31 + 1 = 32 has a single bit, so it passes; 0x5 gives 6, which has
// two, and fails. Zero passes, as an absent channel.
bool contiguous(std::uint32_t mask) {
  return mask == 0 || std::has_single_bit((mask >> std::countr_zero(mask)) + 1);
}

// The channels of a file without masks. The empty fourth one makes its pixels opaque.
void defaultChannels(Layout& layout) {
  if (layout.bitsPerPixel == 16) {
    layout.channels = {Channel(0x7C00), Channel(0x03E0), Channel(0x001F), Channel()};
  } else if (layout.bitsPerPixel == 32) {
    layout.channels = {Channel(0xFF0000), Channel(0xFF00), Channel(0xFF), Channel()};
  }
}

// A mask beyond the given bytes counts as 0, so 12 bytes set three colours and no alpha.
PictureResult readMasks(std::span<const std::uint8_t> masks, Layout& layout) {
  for (std::size_t i = 0; i < layout.channels.size(); ++i) {
    const std::uint32_t mask = i * 4 + 4 <= masks.size() ? longAt(masks, i * 4) : 0;
    if (!contiguous(mask)) return damaged("a colour mask is not one run of bits");
    layout.channels[i] = Channel(mask);
  }
  return {};
}

// A known depth with a compression it cannot have here is unsupported; an unknown depth is damage.
// Masks go with 16 and 32 bits alone, so later code can take a masked layout to have one of these
// depths.
PictureResult checkFormat(const Layout& layout) {
  const bool plain = layout.compression == kPlainCompression;
  const bool masked = layout.compression == kBitFields || layout.compression == kAlphaBitFields;
  switch (layout.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
      if (plain) return {};
      break;
    case 16:
    case 32:
      if (plain || masked) return {};
      break;
    default:
      return damaged("it has " + std::to_string(layout.bitsPerPixel) + " bits a pixel");
  }
  return {PictureOutcome::kUnsupported, "a compressed bitmap"};
}

// The headers and the colour table; leaves the input at the first row.
PictureResult readLayout(ByteInput& input, Layout& layout) {
  std::array<std::uint8_t, kFileHeaderSize> file{};
  if (input.take(file) != file.size() || file[0] != 'B' || file[1] != 'M')
    return {PictureOutcome::kNotRecognised, {}};
  std::array<std::uint8_t, kMaxHeaderSize> info{};
  if (input.take(std::span(info).first(4)) != 4) return damaged("the file is cut short");
  const std::uint32_t headerSize = longAt(info, 0);
  if (headerSize < kInfoHeaderSize) return {PictureOutcome::kUnsupported, "an OS/2 bitmap"};
  // A longer header is read up to the known size and the rest skipped. A shorter one leaves the
  // tail of `info` zero.
  const std::size_t kept = std::min<std::size_t>(headerSize, kMaxHeaderSize);
  if (input.take(std::span(info).subspan(4, kept - 4)) != kept - 4)
    return damaged("the file is cut short");
  input.skip(headerSize - kept);
  const auto width = static_cast<std::int32_t>(longAt(info, 4));
  const auto height = static_cast<std::int32_t>(longAt(info, 8));
  layout.bitsPerPixel = static_cast<int>(wordAt(info, 14));
  layout.compression = longAt(info, 16);
  // INT32_MIN is turned away here because negating it below would overflow.
  if (width <= 0 || height == 0 || height == INT32_MIN) return damaged("the picture is empty");
  layout.width = width;
  layout.topDown = height < 0;
  layout.height = height < 0 ? -height : height;
  // Checked before a row size is computed or a row buffer made from these sides.
  if (layout.width > kMaxPictureSide || layout.height > kMaxPictureSide)
    return {PictureOutcome::kTooLarge, {}};
  if (PictureResult format = checkFormat(layout); format.outcome != PictureOutcome::kDecoded)
    return format;

  // Counts the bytes passed so far. Each read from here on must add to it, or the skip to the
  // pixels goes to the wrong place.
  std::size_t position = kFileHeaderSize + headerSize;
  defaultChannels(layout);
  if (layout.compression != kPlainCompression) {
    std::array<std::uint8_t, 16> masks{};
    // From 52 bytes on, the header itself holds the masks. At exactly 52 the last four bytes are
    // still zero, which means no alpha.
    std::span<const std::uint8_t> given = std::span(info).subspan(kInfoHeaderSize, 16);
    if (headerSize < kMaskedHeaderSize) {  // the masks follow the header
      const std::size_t count = layout.compression == kAlphaBitFields ? 16 : 12;
      if (input.take(std::span(masks).first(count)) != count)
        return damaged("the file is cut short");
      position += count;
      given = std::span(masks).first(count);
    }
    if (PictureResult read = readMasks(given, layout); read.outcome != PictureOutcome::kDecoded)
      return read;
  }
  if (layout.bitsPerPixel <= 8) {
    const std::uint32_t used = longAt(info, 32);
    // A count of 0, or one beyond what the bits can index, means a full table: at 4 bits, 0 and
    // 300 both give 16, while 10 stays 10.
    const std::size_t count = used == 0 || used > (1u << layout.bitsPerPixel)
                                  ? std::size_t{1} << layout.bitsPerPixel
                                  : used;
    std::vector<std::uint8_t> entries(count * kTableEntryBytes);
    if (input.take(entries) != entries.size()) return damaged("the file is cut short");
    position += entries.size();
    for (std::size_t i = 0; i < count; ++i)
      layout.table.push_back({entries[4 * i + 2], entries[4 * i + 1], entries[4 * i]});
  }
  const std::uint32_t pixelsAt = longAt(file, 10);
  // Without this test the unsigned subtraction below would wrap to a huge skip.
  if (pixelsAt < position) return damaged("its pixels overlap its header");
  input.skip(pixelsAt - position);
  // Rows are padded to a multiple of 4 bytes: 10 pixels of 24 bits are 240 bits, and 271 / 32 * 4
  // gives 32 bytes, two of them padding.
  layout.rowBytes =
      (static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.bitsPerPixel) +
       31) /
      32 * 4;
  return {};
}

// A file row's window part as the sink takes it: indices, or RGBA.
void convertRow(const Layout& layout, std::span<const std::uint8_t> row, std::size_t left,
                std::span<std::uint8_t> out) {
  const std::size_t count = layout.bitsPerPixel <= 8 ? out.size() : out.size() / 4;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t x = left + i;
    switch (layout.bitsPerPixel) {
      case 1:
      case 4:
      case 8: {
        const auto bits = static_cast<std::size_t>(layout.bitsPerPixel);
        const std::size_t bit = x * bits;
        // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 3 starts at bit
        // 12, so byte 1 is shifted by 0 and its low half taken.
        const auto shift = static_cast<unsigned>(8 - bits - bit % 8);
        out[i] = static_cast<std::uint8_t>(row[bit / 8] >> shift & ((1u << bits) - 1));
        break;
      }
      case 24:
        out[4 * i] = row[3 * x + 2];
        out[4 * i + 1] = row[3 * x + 1];
        out[4 * i + 2] = row[3 * x];
        out[4 * i + 3] = 0xFF;
        break;
      default: {
        const std::uint32_t pixel =
            layout.bitsPerPixel == 16 ? wordAt(row, 2 * x) : longAt(row, 4 * x);
        for (std::size_t c = 0; c < 3; ++c) out[4 * i + c] = layout.channels[c].of(pixel);
        out[4 * i + 3] = layout.channels[3].present() ? layout.channels[3].of(pixel) : 0xFF;
      }
    }
  }
}

}  // namespace

PictureResult decodeBmpPicture(ByteReader& reader, const PictureWindow& window, PictureSink& sink) {
  auto input = std::make_unique<ByteInput>(reader);
  Layout layout;
  if (PictureResult read = readLayout(*input, layout); read.outcome != PictureOutcome::kDecoded)
    return read;
  const bool indexed = layout.bitsPerPixel <= 8;
  // The sink learns size, format and table before the first row; for RGBA the table is empty.
  sink.start({layout.width, layout.height, indexed ? PixelFormat::kIndexed : PixelFormat::kRgba,
              layout.table});
  const int rows = windowRowsOnPicture(window, layout.height);
  const auto left = static_cast<std::size_t>(std::min(window.left, layout.width));
  const auto columns = static_cast<std::size_t>(windowColumnsOnPicture(window, layout.width));
  std::vector<std::uint8_t> row(layout.rowBytes);
  std::vector<std::uint8_t> out(columns * (indexed ? 1 : 4));
  // In file order: from the bottom row up, unless the file says top-down.
  const int skipped = layout.topDown ? window.top : layout.height - (window.top + rows);
  // Rows below the window are passed over, without being read where the source can seek.
  input->skip(static_cast<std::uint64_t>(skipped) * layout.rowBytes);
  for (int i = 0; i < rows; ++i) {
    // Rows already given to the sink stay there when the file ends early.
    if (input->take(row) != row.size()) return damaged("the file is cut short");
    convertRow(layout, row, left, out);
    // With height 100, top 10 and 20 rows, a bottom-up file has 70 rows skipped; the first row
    // read is then picture row 29 and the last is row 10.
    sink.row(layout.topDown ? window.top + i : window.top + rows - 1 - i, out);
    sink.working();
  }
  return {};
}

}  // namespace qw
