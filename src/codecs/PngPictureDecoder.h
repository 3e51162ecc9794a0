#pragma once

#include "codecs/GifReader.h"
#include "codecs/PictureCodec.h"

namespace qw {

// Decodes a PNG file of any colour type and bit depth, interlaced or not: a palette picture
// as indices with its table (alpha from its tRNS chunk), any other as 8-bit RGBA (16-bit
// samples scaled, grey made RGB, a tRNS colour made transparent). Colours are taken as stored,
// without gamma. A picture that is not interlaced is read only as far as the window's last row;
// an interlaced one through its passes into a buffer of the window's size.
PictureResult decodePngPicture(ByteReader& reader, const PictureWindow& window, PictureSink& sink);

}  // namespace qw
