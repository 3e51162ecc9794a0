#pragma once

#include <string>

namespace qw {

// Where a picture goes in a window's output: x, y, width and height in output pixels.
struct OutputRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const OutputRect&) const = default;
};

// The picture centred at the largest whole scale that fits, the rest left for black bars. An
// output smaller than the picture gets it shrunk to fit, keeping its shape.
OutputRect letterbox(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight);

// A pixel of the 320 x 200 screen.
struct ScreenPixel {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPixel&) const = default;
};

// The screen pixel under an output position, the picture placed at `place`; a position on the
// bars or beyond the window is taken to the nearest pixel of the edge, as a drag may leave it.
ScreenPixel screenPixelAt(const OutputRect& place, int outputX, int outputY);

// The largest whole scale up to the requested one at which the picture fits the area; at least 1.
int fittingScale(int requested, int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// "CAVE - Quiltworks", marked "*CAVE - Quiltworks" while the tile has unsaved changes. Bytes
// that are not UTF-8 are taken as Latin-1, as the editor shows them.
std::string windowTitle(const std::string& tileName, bool unsaved);

}  // namespace qw
