#pragma once

#include <memory>

#include "codecs/GifReader.h"
#include "codecs/PictureCodec.h"

namespace qw {

// Decodes a PNG file of any colour type and bit depth, interlaced or not: a palette picture
// as indices with its table (alpha from its tRNS chunk), any other as 8-bit RGBA (16-bit
// samples scaled, grey made RGB, a tRNS colour made transparent). Colours are taken as stored,
// without gamma. A picture that is not interlaced is read only as far as the window's last row;
// an interlaced one through its passes into a buffer of the window's size.
PictureResult decodePngPicture(ByteReader& reader, const PictureWindow& window, PictureSink& sink);

// A PNG that is not interlaced, kept open to be read on row by row: a window lower down costs
// only the rows between, not those above again. The reader must outlive it.
class PngRowStream {
 public:
  explicit PngRowStream(ByteReader& reader);
  ~PngRowStream();
  PngRowStream(const PngRowStream&) = delete;
  PngRowStream& operator=(const PngRowStream&) = delete;

  // Reads the header: kDecoded when the rows can be read on, kUnsupported for an interlaced
  // picture, else what decodePngPicture would say.
  PictureResult open();
  const PictureHeader& header() const;
  int nextRow() const;  // the first row not yet read
  // The header to the sink's start, then the window's part of its rows, reading on to its
  // last row; rows above nextRow() cannot come. After a failure nothing more can be read.
  PictureResult readOn(const PictureWindow& window, PictureSink& sink);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qw
