/*
 * Works out the window's geometry and title from plain numbers and text, without calling the
 * window system. letterbox() places the picture, and screenPixelAt() goes the other way, from an
 * output position back to a screen pixel.
 */
#include "frontends/WindowLayout.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace qw {
namespace {

// The length of the UTF-8 sequence that starts the text, or 0 when it does not start one.
std::size_t utf8SequenceLength(std::string_view text) {
  // The text must not be empty; isUtf8() checks that before each call.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  if (lead < 0x80) return 1;
  // Lead bytes outside these ranges leave the length 0, such as a stray continuation byte.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

bool isUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = utf8SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string latin1ToUtf8(std::string_view text) {
  std::string utf8;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      // Two bytes hold any Latin-1 character from 0x80 up: 0xE9 becomes 0xC3 0xA9.
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

}  // namespace

OutputRect letterbox(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight) {
  const int scale = std::min(outputWidth / pictureWidth, outputHeight / pictureHeight);
  OutputRect rect;
  // A 1000 x 700 output takes a 320 x 200 picture at scale 3: 960 x 600, placed at 20, 50.
  if (scale >= 1) {
    rect.width = pictureWidth * scale;
    rect.height = pictureHeight * scale;
  } else if (outputWidth * pictureHeight <= outputHeight * pictureWidth) {
    // The width is the tighter limit: a 200 x 200 output gets 200 x 125.
    rect.width = outputWidth;
    rect.height = outputWidth * pictureHeight / pictureWidth;
  } else {
    rect.width = outputHeight * pictureWidth / pictureHeight;
    rect.height = outputHeight;
  }
  rect.x = (outputWidth - rect.width) / 2;
  rect.y = (outputHeight - rect.height) / 2;
  return rect;
}

int fittingScale(int requested, int areaWidth, int areaHeight, int pictureWidth,
                 int pictureHeight) {
  const int fits = std::min(areaWidth / pictureWidth, areaHeight / pictureHeight);
  // The lower bound comes last, so an area smaller than the picture still gives 1.
  return std::max(1, std::min(requested, fits));
}

std::string windowTitle(const std::string& tileName, bool unsaved) {
  // One malformed sequence makes the whole name Latin-1, never just a part of it.
  const std::string name = isUtf8(tileName) ? tileName : latin1ToUtf8(tileName);
  return (unsaved ? "*" : "") + name + " - Quiltworks";
}

ScreenPixel screenPixelAt(const OutputRect& place, int outputX, int outputY) {
  constexpr int kScreenWidth = 320;
  constexpr int kScreenHeight = 200;
  const auto along = [](int at, int start, int length, int pixels) {
    // A picture shrunk to nothing would otherwise divide by zero.
    if (length <= 0) return 0;
    // Widened before multiplying, so a far-off position cannot overflow. With 960 output pixels
    // starting at 20, position 500 gives 480 * 320 / 960 = 160.
    const long long offset = static_cast<long long>(at - start) * pixels;
    const long long pixel = offset < 0 ? -1 : offset / length;
    return static_cast<int>(std::clamp<long long>(pixel, 0, pixels - 1));
  };
  return {along(outputX, place.x, place.width, kScreenWidth),
          along(outputY, place.y, place.height, kScreenHeight)};
}

}  // namespace qw
