// The page has no libpng: the browser decodes the PNG (Module.qw.decodePicture in
// web/runtime.js) and hands over the window's part as RGBA.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "codecs/PngPictureDecoder.h"

// clang-format off
EM_ASYNC_JS(int, qwDecodePicture, (const std::uint8_t* bytes, int size, int left, int top,
                                   int width, int height, std::uint8_t* rgba, int* pictureSize), {
  const picture = await Module.qw.decodePicture(HEAPU8.slice(bytes, bytes + size), left, top,
                                                width, height);
  if (picture === null) return 0;
  HEAP32[pictureSize >> 2] = picture.width;
  HEAP32[(pictureSize >> 2) + 1] = picture.height;
  HEAPU8.set(picture.rgba, rgba);
  return 1;
});
// clang-format on

namespace qw {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkBytes = 64 * 1024;
// The file is handed to the browser whole; a larger one is refused unread.
constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;
constexpr std::size_t kWidthAt = 16;  // in the IHDR chunk, which comes first
constexpr std::size_t kHeightAt = 20;

std::uint32_t bigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// The whole file, or nothing when it is larger than kMaxFileBytes.
std::vector<std::uint8_t> wholeFile(ByteReader& reader, std::vector<std::uint8_t> bytes) {
  std::vector<std::uint8_t> chunk(kChunkBytes);
  while (const std::size_t count = reader.read(chunk)) {
    if (bytes.size() + count > kMaxFileBytes) return {};
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
  }
  return bytes;
}

}  // namespace

PictureResult decodePngPicture(ByteReader& reader, const PictureWindow& window, PictureSink& sink) {
  std::vector<std::uint8_t> signature(kSignature.size());
  if (reader.read(signature) != signature.size() ||
      !std::equal(signature.begin(), signature.end(), kSignature.begin()))
    return {PictureOutcome::kNotRecognised, {}};
  const std::vector<std::uint8_t> bytes = wholeFile(reader, std::move(signature));
  if (bytes.empty()) return {PictureOutcome::kTooLarge, {}};
  if (bytes.size() < kHeightAt + 4) return {PictureOutcome::kDamaged, "the file is cut short"};
  if (bigEndianAt(bytes, kWidthAt) > kMaxPictureSide ||
      bigEndianAt(bytes, kHeightAt) > kMaxPictureSide)
    return {PictureOutcome::kTooLarge, {}};

  std::vector<std::uint8_t> rgba(4 * static_cast<std::size_t>(window.width) * window.height);
  std::array<int, 2> size{};
  if (qwDecodePicture(bytes.data(), static_cast<int>(bytes.size()), window.left, window.top,
                      window.width, window.height, rgba.data(), size.data()) == 0)
    return {PictureOutcome::kDamaged, "the browser cannot decode it"};
  sink.start({size[0], size[1], PixelFormat::kRgba, {}});
  const auto columns = static_cast<std::size_t>(windowColumnsOnPicture(window, size[0]));
  const int rows = windowRowsOnPicture(window, size[1]);
  for (int row = 0; row < rows; ++row) {
    sink.row(window.top + row,
             std::span(rgba).subspan(4 * columns * static_cast<std::size_t>(row), 4 * columns));
  }
  return {};
}

// The browser decodes a picture whole, so the page's pictures are never read on.
struct PngRowStream::State {
  PictureHeader header;
};

PngRowStream::PngRowStream(ByteReader&) : state_(std::make_unique<State>()) {}
PngRowStream::~PngRowStream() = default;

PictureResult PngRowStream::open() {
  return {PictureOutcome::kUnsupported, "a picture the page reads whole"};
}

const PictureHeader& PngRowStream::header() const {
  return state_->header;
}

int PngRowStream::nextRow() const {
  return 0;
}

PictureResult PngRowStream::readOn(const PictureWindow&, PictureSink&) {
  return {PictureOutcome::kUnsupported, "a picture the page reads whole"};
}

}  // namespace qw
