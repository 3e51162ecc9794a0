#pragma once

#include "codecs/GifInput.h"
#include "codecs/GifReader.h"

namespace qw {

// Where and how the image lies on the canvas.
struct GifImageLayout {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  int minimumCodeSize = 0;  // 0 to 11
};

// Decodes the image's code stream onto the sink, until the end code, the end of the stream, a
// corrupt code, or the last pixel that can reach the canvas.
void decodeImage(CodeReader& codes, const GifImageLayout& layout, GifSink& sink);

}  // namespace qw
