#pragma once

#include "codecs/GifReader.h"
#include "codecs/PictureCodec.h"

namespace qw {

// Decodes an uncompressed Windows bitmap (a header of 40 bytes or more): 1, 4 and 8 bits a
// pixel with their colour table, 16 and 32 bits plain or with bit-field masks, 24 bits; rows
// bottom-up or top-down. Rows below the window are skipped unkept and rows past it are not read.
// Run-length compressed bitmaps and the old OS/2 header are refused as kUnsupported.
PictureResult decodeBmpPicture(ByteReader& reader, const PictureWindow& window, PictureSink& sink);

}  // namespace qw
