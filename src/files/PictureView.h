#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/PictureCodec.h"
#include "codecs/PngPictureDecoder.h"
#include "files/PaletteMapping.h"
#include "platform/Files.h"

namespace qw {

// One window of a picture in the default palette: what the piece chooser shows. Pixels the
// picture does not reach are 0.
class PictureView final : public PictureSink {
 public:
  explicit PictureView(const PictureWindow& window, Mapping mapping = Mapping::kNearest);

  void start(const PictureHeader& header) override;
  void row(int y, std::span<const std::uint8_t> pixels) override;

  const PictureWindow& window() const { return window_; }
  int pictureWidth() const { return pictureWidth_; }
  int pictureHeight() const { return pictureHeight_; }
  std::span<const std::uint8_t> pixels() const { return pixels_; }
  // The colour at a point of the picture inside the window, else 0.
  std::uint8_t at(int x, int y) const;
  // Rows first to end (exclusive) of another view of the same columns.
  void takeRows(const PictureView& other, int first, int end);

 private:
  PictureWindow window_;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  PixelFormat format_ = PixelFormat::kIndexed;
  Mapping mapping_;
  std::array<std::uint8_t, 256> indexColours_{};
  std::vector<PictureColour> table_;  // an indexed picture's own, when it is dithered
  ColourMatcher matcher_;
  std::vector<std::uint8_t> pixels_;  // window.width a row
};

// Decodes the window of the named picture, a PNG, GIF or BMP by its first bytes, into the view.
// The file is closed again in every case; a missing one raises Failure 53. Working is called
// at every read and every row the decoder reads; what it throws ends the decode.
PictureResult decodePictureFile(Files& files, std::string_view name, PictureView& view,
                                const std::function<void()>& working = {});

// A picture open for the piece chooser. A band of it around the window shown is kept decoded
// (at most kBandBytes), so a move within the band reads nothing; when the window leaves it, a
// band around the window is decoded. A PNG that is not interlaced stays open and is read on,
// so a band lower down costs only the rows below the one before; any other picture, and a band
// higher up or to the side, is decoded from the start of the file again.
class PictureSource {
 public:
  static constexpr std::size_t kBandBytes = std::size_t{8} << 20;
  static constexpr int kBandWidth = 4096;  // the widest band

  PictureSource(Files& files, std::string name);
  ~PictureSource();  // closes the file
  PictureSource(const PictureSource&) = delete;
  PictureSource& operator=(const PictureSource&) = delete;

  // Makes the window ready to be shown, decoding what it must; working as decodePictureFile
  // calls it. A failure leaves no band.
  PictureResult prepare(const PictureWindow& window, const std::function<void()>& working);
  int pictureWidth() const { return pictureWidth_; }
  int pictureHeight() const { return pictureHeight_; }
  // The colour at a point of the band, else 0.
  std::uint8_t at(int x, int y) const { return band_ ? band_->at(x, y) : 0; }
  // The window's pixels, window.width a row.
  void copyWindow(const PictureWindow& window, std::vector<std::uint8_t>& pixels) const;
  // From now on colours are mapped so; the band is decoded again at the next prepare.
  void mapWith(Mapping mapping);

 private:
  class Reader;
  PictureWindow bandAround(const PictureWindow& window) const;
  bool holds(const PictureWindow& window) const;
  PictureResult readOn(const PictureWindow& window);
  PictureResult openStream();

  Files& files_;
  std::string name_;
  int pictureWidth_ = 0;  // 0 until known
  int pictureHeight_ = 0;
  const std::function<void()>* working_ = nullptr;  // the current request's
  std::unique_ptr<PictureView> band_;
  std::unique_ptr<Reader> reader_;
  std::unique_ptr<PngRowStream> stream_;  // while the picture can be read on
  bool streamable_ = true;                // until the file is found to be no such PNG
  Mapping mapping_ = Mapping::kNearest;
};

}  // namespace qw
