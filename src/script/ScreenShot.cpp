/*
 * Encodes the displayed image with the screen's palette as an indexed PNG, returned as a byte
 * string.
 */
#include "script/ScreenShot.h"

#include "codecs/PngEncoder.h"
#include "platform/ScreenImage.h"

namespace qw {

std::string screenPng(const Screen& screen) {
  const ScreenImage image = screenImage(screen);
  return encodeIndexedPng(image.width, image.height, image.pixels, rgbPalette(screen.palette()));
}

}  // namespace qw
