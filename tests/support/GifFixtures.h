#pragma once

// GIF pictures for tests: giflib as an independent encoder and decoder, a small LZW encoder of
// our own for streams giflib never writes (no clear codes, odd code sizes), and byte-level
// builders for broken files.

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Screen.h"

namespace qw::testing {

// An image as the screen should show it: pixels row by row from the top, whatever the order
// of the rows in the file.
struct GifImage {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  std::vector<int> pixels;
};

// A picture with one image and a global colour map of 2 << colourBits entries; as GIF89a, it
// may have its own colour map and a transparent index too.
struct GifPicture {
  int colourBits = 7;
  int background = 0;
  std::vector<std::uint8_t> colourMap;  // red, green, blue an entry
  GifImage image;
  bool gif89a = false;
  std::vector<std::uint8_t> localColourMap;  // 2 << colourBits entries, or none
  int transparentIndex = -1;
};

inline std::vector<int> noisePixels(std::size_t count, int colours, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> colour(0, colours - 1);
  std::vector<int> pixels(count);
  for (int& pixel : pixels) pixel = colour(random);
  return pixels;
}

inline std::vector<std::uint8_t> rampColourMap(int colourBits) {
  const int colours = 2 << colourBits;
  std::vector<std::uint8_t> map;
  for (int i = 0; i < colours; ++i) {
    map.push_back(static_cast<std::uint8_t>(255 - i));
    map.push_back(static_cast<std::uint8_t>(i * 7));
    map.push_back(static_cast<std::uint8_t>(i * 3 + 1));
  }
  return map;
}

inline GifPicture noisePicture(int left, int top, int width, int height, bool interlaced,
                               int colourBits, std::uint32_t seed) {
  GifPicture picture;
  picture.colourBits = colourBits;
  picture.background = (2 << colourBits) - 1;
  picture.colourMap = rampColourMap(colourBits);
  picture.image = {
      left,       top,
      width,      height,
      interlaced, noisePixels(static_cast<std::size_t>(width) * height, 2 << colourBits, seed)};
  return picture;
}

// The rows of an image in the order the file holds them.
inline std::vector<int> rowsInFileOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  constexpr int kStarts[] = {0, 4, 2, 1};
  constexpr int kSteps[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStarts[pass]; y < height; y += kSteps[pass]) rows.push_back(y);
  }
  return rows;
}

// The image's pixels in the order the code stream carries them.
inline std::vector<int> pixelsInFileOrder(const GifImage& image) {
  std::vector<int> ordered;
  for (int y : rowsInFileOrder(image.height, image.interlaced)) {
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
    ordered.insert(ordered.end(), row, row + image.width);
  }
  return ordered;
}

// --- giflib ---

inline int appendToString(GifFileType* gif, const GifByteType* bytes, int count) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), count);
  return count;
}

struct MemoryInput {
  std::string_view bytes;
  std::size_t position = 0;
};

inline int readFromMemory(GifFileType* gif, GifByteType* bytes, int count) {
  auto& input = *static_cast<MemoryInput*>(gif->UserData);
  const std::size_t taken =
      std::min(static_cast<std::size_t>(count), input.bytes.size() - input.position);
  std::memcpy(bytes, input.bytes.data() + input.position, taken);
  input.position += taken;
  return static_cast<int>(taken);
}

// The picture as GIF87a, written by giflib's encoder.
inline std::string encodeWithGiflib(const GifPicture& picture) {
  std::string bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, appendToString, &error);
  if (gif == nullptr) throw std::runtime_error("EGifOpen failed");
  EGifSetGifVersion(gif, picture.gif89a);
  const int colours = 2 << picture.colourBits;
  const auto makeMap = [colours](const std::vector<std::uint8_t>& components) {
    ColorMapObject* made = GifMakeMapObject(colours, nullptr);
    for (int i = 0; i < colours; ++i)
      made->Colors[i] = {components[3 * i], components[3 * i + 1], components[3 * i + 2]};
    return made;
  };
  ColorMapObject* map = makeMap(picture.colourMap);
  ColorMapObject* localMap =
      picture.localColourMap.empty() ? nullptr : makeMap(picture.localColourMap);
  const GifImage& image = picture.image;
  bool ok = EGifPutScreenDesc(gif, std::max(image.left + image.width, 1),
                              std::max(image.top + image.height, 1), picture.colourBits + 1,
                              picture.background, map) == GIF_OK;
  if (ok && picture.transparentIndex >= 0) {
    const GifByteType control[] = {1, 0, 0, static_cast<GifByteType>(picture.transparentIndex)};
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof control, control) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, image.left, image.top, image.width, image.height,
                              image.interlaced, localMap) == GIF_OK;
  std::vector<GifPixelType> line(static_cast<std::size_t>(image.width));
  for (int y : rowsInFileOrder(image.height, image.interlaced)) {
    if (!ok) break;
    for (int x = 0; x < image.width; ++x) {
      line[static_cast<std::size_t>(x)] =
          static_cast<GifPixelType>(image.pixels[static_cast<std::size_t>(y) * image.width + x]);
    }
    ok = EGifPutLine(gif, line.data(), image.width) == GIF_OK;
  }
  GifFreeMapObject(map);
  GifFreeMapObject(localMap);
  if (EGifCloseFile(gif, &error) != GIF_OK || !ok) throw std::runtime_error("giflib encoding");
  return bytes;
}

// The first image of a file as giflib's decoder reads it, rows from the top.
inline GifPicture decodeWithGiflib(std::string_view bytes) {
  MemoryInput input{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&input, readFromMemory, &error);
  if (gif == nullptr) throw std::runtime_error("DGifOpen failed");
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
    DGifCloseFile(gif, &error);
    throw std::runtime_error("DGifSlurp failed");
  }
  GifPicture picture;
  picture.background = gif->SBackGroundColor;
  if (gif->SColorMap != nullptr) {
    picture.colourBits = gif->SColorMap->BitsPerPixel - 1;
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      const GifColorType& colour = gif->SColorMap->Colors[i];
      picture.colourMap.insert(picture.colourMap.end(), {colour.Red, colour.Green, colour.Blue});
    }
  }
  const SavedImage& saved = gif->SavedImages[0];
  const GifImageDesc& desc = saved.ImageDesc;
  if (desc.ColorMap != nullptr) {
    for (int i = 0; i < desc.ColorMap->ColorCount; ++i) {
      const GifColorType& colour = desc.ColorMap->Colors[i];
      picture.localColourMap.insert(picture.localColourMap.end(),
                                    {colour.Red, colour.Green, colour.Blue});
    }
  }
  if (GraphicsControlBlock control{}; DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK)
    picture.transparentIndex = control.TransparentColor;
  picture.image = {desc.Left, desc.Top, desc.Width, desc.Height, desc.Interlace != 0, {}};
  picture.image.pixels.assign(
      saved.RasterBits, saved.RasterBits + static_cast<std::size_t>(desc.Width) * desc.Height);
  DGifCloseFile(gif, &error);
  return picture;
}

// --- our own LZW encoder ---

// Codes packed least significant bit first, then cut into sub-blocks.
class CodePacker {
 public:
  void put(int code, int width) {
    bits_ |= static_cast<std::uint64_t>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      bytes_.push_back(static_cast<char>(bits_ & 0xFF));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  // The last byte is filled up with 1 bits, so a reader that does not mask codes sees them.
  std::string bytes() const {
    std::string all = bytes_;
    if (count_ > 0) all.push_back(static_cast<char>((bits_ | (0xFFu << count_)) & 0xFF));
    return all;
  }

 private:
  std::string bytes_;
  std::uint64_t bits_ = 0;
  int count_ = 0;
};

inline std::string asSubBlocks(std::string_view data, std::size_t blockSize = 255) {
  std::string blocks;
  for (std::size_t at = 0; at < data.size(); at += blockSize) {
    const std::size_t size = std::min(blockSize, data.size() - at);
    blocks.push_back(static_cast<char>(size));
    blocks.append(data.substr(at, size));
  }
  blocks.push_back('\0');
  return blocks;
}

struct LzwOptions {
  bool clearAtStart = true;
  bool clearWhenFull = true;  // false: keep using the full table, as a decoder must allow
  bool endCode = true;
};

// Encodes pixels (each below 2 to the power minimumCodeSize) as a code stream, tracking the
// decoder's view of the table to know each code's width.
inline std::string lzwEncode(const std::vector<int>& pixels, int minimumCodeSize,
                             LzwOptions options = {}) {
  constexpr int kTableSize = 4096;
  const int clearCode = 1 << minimumCodeSize;
  const int firstCode = clearCode + 2;
  CodePacker packer;
  std::unordered_map<std::uint32_t, int> table;
  int encoderNext = firstCode;
  int decoderNext = firstCode;
  int width = minimumCodeSize + 1;
  bool decoderHasPrevious = false;
  const auto restart = [&] {
    table.clear();
    encoderNext = decoderNext = firstCode;
    width = minimumCodeSize + 1;
    decoderHasPrevious = false;
  };
  const auto emit = [&](int code) {
    packer.put(code, width);
    if (decoderHasPrevious && decoderNext < kTableSize) {
      ++decoderNext;
      if (decoderNext > (1 << width) - 1 && width < 12) ++width;
    }
    decoderHasPrevious = true;
  };
  if (options.clearAtStart) packer.put(clearCode, width);
  if (pixels.empty()) {
    if (options.endCode) packer.put(clearCode + 1, width);
    return packer.bytes();
  }
  int current = pixels[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const std::uint32_t key =
        static_cast<std::uint32_t>(current) * kTableSize + static_cast<std::uint32_t>(pixels[i]);
    if (const auto found = table.find(key); found != table.end()) {
      current = found->second;
      continue;
    }
    emit(current);
    if (encoderNext < kTableSize) table.emplace(key, encoderNext++);
    if (encoderNext == kTableSize && options.clearWhenFull) {
      packer.put(clearCode, width);
      restart();
    }
    current = pixels[i];
  }
  emit(current);
  if (options.endCode) packer.put(clearCode + 1, width);
  return packer.bytes();
}

// --- byte-level files ---

inline void appendWord(std::string& bytes, int value) {
  bytes.push_back(static_cast<char>(value & 0xFF));
  bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// A GIF file put together field by field, so that any field can be broken.
struct GifBytes {
  std::string signature = "GIF87a";
  int screenFlags = 0x80 | 0x07;  // a global map of 256 entries
  int background = 0;
  int reserved = 0;
  std::string colourMap = std::string(3 * 256, '\0');
  std::string blocksBeforeImage;
  int left = 0;
  int top = 0;
  int width = 1;
  int height = 1;
  int imageFlags = 0;
  int minimumCodeSize = 8;
  std::string codeStream = asSubBlocks(lzwEncode({0}, 8));
  std::string trailer = ";";

  std::string bytes() const {
    std::string file = signature;
    appendWord(file, 320);
    appendWord(file, 200);
    file.push_back(static_cast<char>(screenFlags));
    file.push_back(static_cast<char>(background));
    file.push_back(static_cast<char>(reserved));
    if ((screenFlags & 0x80) != 0) file += colourMap;
    file += blocksBeforeImage;
    file.push_back(',');
    appendWord(file, left);
    appendWord(file, top);
    appendWord(file, width);
    appendWord(file, height);
    file.push_back(static_cast<char>(imageFlags));
    file.push_back(static_cast<char>(minimumCodeSize));
    return file + codeStream + trailer;
  }
};

// Our own file for a picture, with a stream from lzwEncode.
inline std::string encodeOurselves(const GifPicture& picture, int minimumCodeSize,
                                   LzwOptions options = {}) {
  GifBytes file;
  file.screenFlags = 0x80 | picture.colourBits;
  file.background = picture.background;
  file.colourMap.assign(picture.colourMap.begin(), picture.colourMap.end());
  file.left = picture.image.left;
  file.top = picture.image.top;
  file.width = picture.image.width;
  file.height = picture.image.height;
  file.imageFlags = picture.image.interlaced ? 0x40 : 0;
  file.minimumCodeSize = minimumCodeSize;
  file.codeStream =
      asSubBlocks(lzwEncode(pixelsInFileOrder(picture.image), minimumCodeSize, options));
  return file.bytes();
}

// A picture of one colour, coded as an encoder codes it: strings one pixel longer each time
// until the table is full, then the longest string again and again, with no clear code. Built
// from the code lengths, so that even 65535 x 65535 pixels take only a moment.
inline std::string plainLongCodesGif(int width, int height, bool interlaced, int colour) {
  constexpr int kCodeSize = 8;
  constexpr int kTableSize = 4096;
  constexpr int kClear = 1 << kCodeSize;
  constexpr int kFirst = kClear + 2;
  CodePacker packer;
  int bitsWide = kCodeSize + 1;
  int decoderNext = kFirst;
  bool hasPrevious = false;
  const auto emit = [&](int code) {
    packer.put(code, bitsWide);
    if (hasPrevious && decoderNext < kTableSize) {
      ++decoderNext;
      if (decoderNext > (1 << bitsWide) - 1 && bitsWide < 12) ++bitsWide;
    }
    hasPrevious = true;
  };
  // Code kFirst + n - 2 holds n pixels; a single pixel is the colour itself.
  const auto codeOfLength = [&](std::int64_t length) {
    return length == 1 ? colour : kFirst + static_cast<int>(length) - 2;
  };
  constexpr std::int64_t kLongest = kTableSize - kFirst + 1;
  packer.put(kClear, bitsWide);
  std::int64_t left = static_cast<std::int64_t>(width) * height;
  for (std::int64_t length = 1; left > 0; length = std::min(length + 1, kLongest)) {
    const std::int64_t taken = std::min(length, left);
    emit(codeOfLength(taken));
    left -= taken;
  }
  packer.put(kClear + 1, bitsWide);
  GifBytes file;
  file.width = width;
  file.height = height;
  file.imageFlags = interlaced ? 0x40 : 0;
  file.codeStream = asSubBlocks(packer.bytes());
  return file.bytes();
}

// --- a plain reference decoder ---

// The screen a file should give, decoded one pixel at a time through a reversed stack as the
// format describes, with every rule of the import's reader: nullopt for a rejected file.
inline std::optional<std::vector<std::uint8_t>> referenceScreen(std::string_view file) {
  std::size_t at = 0;
  const auto next = [&]() -> int {
    return at < file.size() ? static_cast<std::uint8_t>(file[at++]) : -1;
  };
  const auto word = [&] {
    const int low = next();
    const int high = next();
    return high < 0 ? -1 : low | high << 8;
  };
  if (file.substr(0, 6) != "GIF87a") return std::nullopt;
  at = 10;
  const int flags = next();
  const int background = next();
  if (next() != 0) return std::nullopt;
  if ((flags & 0x80) != 0) at += 3 * (std::size_t{2} << (flags & 7));
  if (at > file.size()) return std::nullopt;
  for (int kind = next(); kind != ','; kind = next()) {
    if (kind != '!') return std::nullopt;
    next();
    for (int size = next(); size > 0; size = next()) at += static_cast<std::size_t>(size);
  }
  const int left = word(), top = word(), width = word(), height = word(), imageFlags = next();
  const int codeSize = next();
  if (codeSize < 0 || (imageFlags & 0x80) != 0 || codeSize > 11) return std::nullopt;

  std::vector<std::uint8_t> screen(Screen::kWidth * Screen::kHeight,
                                   static_cast<std::uint8_t>(background));
  const bool interlaced = (imageFlags & 0x40) != 0;
  const int starts[] = {0, 4, 2, 1};
  const int steps[] = {8, 8, 4, 2};
  const int passes = interlaced ? 4 : 1;
  int pass = 0, x = left, y = top;
  bool complete = width == 0 || height == 0;
  const auto done = [&] { return complete || (pass == passes - 1 && y >= Screen::kHeight); };
  const auto put = [&](int pixel) {
    if (complete) return;
    if (x < Screen::kWidth && y < Screen::kHeight) {
      screen[static_cast<std::size_t>(y) * Screen::kWidth + x] = static_cast<std::uint8_t>(pixel);
    }
    if (++x < left + width) return;
    x = left;
    y += interlaced ? steps[pass] : 1;
    while (y >= top + height && pass + 1 < passes) y = top + starts[++pass];
    complete = y >= top + height;
  };

  std::size_t blockLeft = 0;
  bool ended = false;
  const auto codeByte = [&]() -> int {
    if (ended) return -1;
    if (blockLeft == 0) {
      const int size = next();
      if (size <= 0) return ended = true, -1;
      blockLeft = static_cast<std::size_t>(size);
    }
    --blockLeft;
    const int byte = next();
    if (byte < 0) ended = true;
    return byte;
  };
  std::uint32_t bits = 0;
  int count = 0;
  const auto code = [&](int bitsWide) -> int {
    while (count < bitsWide) {
      const int byte = codeByte();
      if (byte < 0) return -1;
      bits |= static_cast<std::uint32_t>(byte) << count;
      count += 8;
    }
    const int value = static_cast<int>(bits & ((1u << bitsWide) - 1));
    bits >>= bitsWide;
    count -= bitsWide;
    return value;
  };

  const int clear = 1 << codeSize, end = clear + 1, first = clear + 2;
  std::vector<int> prefix(4096), suffix(4096), stack;
  int nextCode = first, bitsWide = codeSize + 1, last = 0, lastPixel = 0;
  bool hasPrevious = false;
  while (!done()) {
    const int c = code(bitsWide);
    if (c < 0 || c == end) break;
    if (c == clear) {
      nextCode = first;
      bitsWide = codeSize + 1;
      hasPrevious = false;
      continue;
    }
    if (!hasPrevious) {
      if (c >= clear) break;
      put(c);
      last = lastPixel = c;
      hasPrevious = true;
      continue;
    }
    if (c > nextCode) break;
    stack.clear();
    int current = c;
    if (c == nextCode) {
      current = last;
      stack.push_back(lastPixel);
    }
    for (; current >= first; current = prefix[current]) stack.push_back(suffix[current]);
    lastPixel = current;
    put(current);
    for (auto pixel = stack.rbegin(); pixel != stack.rend(); ++pixel) put(*pixel);
    if (nextCode < 4096) {
      prefix[nextCode] = last;
      suffix[nextCode] = lastPixel;
      if (++nextCode > (1 << bitsWide) - 1 && bitsWide < 12) ++bitsWide;
    }
    last = c;
  }
  return screen;
}

// --- what the screen should show ---

// The background everywhere, the image placed at its offset and cut at the screen's edges.
inline std::vector<std::uint8_t> expectedScreen(const GifPicture& picture) {
  std::vector<std::uint8_t> screen(Screen::kWidth * Screen::kHeight,
                                   static_cast<std::uint8_t>(picture.background));
  const GifImage& image = picture.image;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int screenX = image.left + x;
      const int screenY = image.top + y;
      if (screenX >= Screen::kWidth || screenY >= Screen::kHeight) continue;
      screen[static_cast<std::size_t>(screenY) * Screen::kWidth + screenX] =
          static_cast<std::uint8_t>(image.pixels[static_cast<std::size_t>(y) * image.width + x] &
                                    0xFF);
    }
  }
  return screen;
}

}  // namespace qw::testing
