#pragma once

#include "codecs/GifInput.h"
#include "codecs/GifReader.h"

namespace qw {

// Where and how the image lies, and the part of it wanted.
struct GifImageLayout {
  int left = 0;  // the image's place in the window's coordinates
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  int minimumCodeSize = 0;  // 0 to 11
  PictureWindow window;
  bool unfinishedRow = true;  // a row the stream leaves unfinished is handed over
};

// Decodes the image's code stream onto the sink, until the end code, the end of the stream, a
// corrupt code, or the last pixel that can reach the window. Whether that last pixel came.
bool decodeImage(CodeReader& codes, const GifImageLayout& layout, GifSink& sink);

}  // namespace qw
