#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "codecs/PictureCodec.h"
#include "files/PaletteMapping.h"
#include "platform/Files.h"

namespace qw {

// One window of a picture in the default palette: what the piece chooser shows. Pixels the
// picture does not reach are 0.
class PictureView final : public PictureSink {
 public:
  explicit PictureView(const PictureWindow& window);

  void start(const PictureHeader& header) override;
  void row(int y, std::span<const std::uint8_t> pixels) override;

  const PictureWindow& window() const { return window_; }
  int pictureWidth() const { return pictureWidth_; }
  int pictureHeight() const { return pictureHeight_; }
  std::span<const std::uint8_t> pixels() const { return pixels_; }
  // The colour at a point of the picture inside the window, else 0.
  std::uint8_t at(int x, int y) const;

 private:
  PictureWindow window_;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  PixelFormat format_ = PixelFormat::kIndexed;
  std::array<std::uint8_t, 256> indexColours_{};
  ColourMatcher matcher_;
  std::vector<std::uint8_t> pixels_;  // window.width a row
};

// Decodes the window of the named picture, a PNG, GIF or BMP by its first bytes, into the view.
// The file is closed again in every case; a missing one raises Failure 53. Working is called
// at every read and every row the decoder reads; what it throws ends the decode.
PictureResult decodePictureFile(Files& files, std::string_view name, PictureView& view,
                                const std::function<void()>& working = {});

}  // namespace qw
