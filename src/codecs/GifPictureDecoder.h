#pragma once

#include "codecs/GifReader.h"
#include "codecs/PictureCodec.h"

namespace qw {

// Decodes the first image of a GIF87a or GIF89a file by the reader's picture rules: its local
// colour table or else the global one, the transparent index of a graphic control extension before
// it, interlaced or not. The image is the picture (its place on the logical screen plays no part).
// Reads only as far as the window's last row; the sink hears nothing of a file rejected before its
// pixels.
PictureResult decodeGifPicture(ByteReader& reader, const PictureWindow& window, PictureSink& sink);

}  // namespace qw
