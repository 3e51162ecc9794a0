#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qw {

// A palette entry with 6-bit components (0..63), as the VGA DAC holds them.
struct PaletteEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const PaletteEntry&) const = default;
};
using Palette = std::array<PaletteEntry, 256>;

// The standard palette of the 256-colour VGA mode.
const Palette& defaultPalette();

// A text drawn in the stroke font: where, how, and in which colour it began.
struct StrokeText {
  int originX = 0;
  int topY = 0;
  int advance = 0;
  int colour = 0;
  std::string text;
};

// A rectangle of pixels copied out of the screen.
struct PixelBlock {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row
};

// Where a pixel of a picture lies from the picture's origin.
struct PixelOffset {
  int dx;
  int dy;
};

// A picture of one colour kept as its pixels, with the box they all lie in.
struct PixelPicture {
  std::span<const PixelOffset> pixels;
  PixelOffset topLeft;
  PixelOffset bottomRight;
};

// The display: a 320 x 200 screen of colour indices with its palette and a 40 x 25 grid of
// 8 x 8 text cells, or the 80 x 25 text screen. Pure memory: the front ends show it.
class Screen {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;
  static constexpr int kTextRows = 25;
  static constexpr int kGraphicsTextColumns = 40;
  static constexpr int kWideTextColumns = 80;
  static constexpr int kCellSize = 8;
  static constexpr std::uint16_t kSolid = 0xFFFF;

  enum class Mode { Graphics, Text };

  Screen();

  // Modes. Both clear the screen and home the text cursor; graphics resets the palette.
  void setGraphicsMode();
  void setTextMode();
  Mode mode() const { return mode_; }

  // Text cells. Rows and columns count from 1.
  void clearScreen();
  void locateText(int row, int column);
  void setTextColour(int colour);  // Failure 5 outside 0..255
  int textColour() const { return textColour_; }
  void printText(std::string_view text, bool newline);
  void printNumber(double value, bool newline);  // formatNumber plus one blank
  int textRow() const { return textRow_; }
  int textColumn() const { return textColumn_; }

  // Pixels. Colours use their low 8 bits; for lines and boxes -1 is the text colour.
  void plotPixel(int x, int y, int colour);
  // The picture's pixels (x + dx, y + dy) in one colour; those off the screen are skipped.
  void plotPicture(int x, int y, const PixelPicture& picture, int colour);
  int readPixel(int x, int y) const;       // 0 off the screen
  std::uint8_t lineInk(int colour) const;  // the pixel value a line, box or fill box writes
  // The 320 pixels of row y (0..199) to change in place, for drawing a row at a time.
  std::span<std::uint8_t> pixelRowToChange(int y);
  // Rows top .. top + count - 1, one after the other, to change in place at once.
  std::span<std::uint8_t> pixelRowsToChange(int top, int count);
  void drawLine(int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern = kSolid);
  void drawBox(int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern = kSolid);
  void fillBox(int x1, int y1, int x2, int y2, int colour);
  void floodFill(int x, int y, int colour, int border);
  PixelBlock captureBlock(int x1, int y1, int x2, int y2) const;
  void putBlock(int x, int y, const PixelBlock& block);

  // The stroke language; pen position and colour persist between calls. Counts and coordinates
  // above kLargestStrokeNumber are refused.
  static constexpr int kLargestStrokeNumber = 32767;
  void drawCommands(std::string_view commands);

  // Palette.
  void resetPalette();
  void setPaletteEntry(int index, int red, int green, int blue);
  const Palette& palette() const { return palette_; }

  // The graphics screen's bytes, pixel (x, y) at 320y + x.
  std::span<const std::uint8_t> pixels() const { return pixels_; }
  void setPixels(std::span<const std::uint8_t> pixels);  // exactly 64000 bytes

  // The 80 x 25 text screen: one character code a cell, row by row.
  std::span<const std::uint8_t> textCells() const { return textCells_; }

  // The texts drawn in the stroke font since the screen was last cleared, the latest few, so that
  // what the screen says can be read back; one drawn in colour 0, which erases it, goes. Whether
  // a text is still shown is for its reader to check.
  static constexpr std::size_t kStrokeTextsKept = 128;
  void noteStrokeText(StrokeText text);
  std::span<const StrokeText> strokeTexts() const { return strokeTexts_; }

  // Grows with every change of pixels, text or palette: the front ends present only when it moved.
  std::uint64_t version() const { return version_; }

 private:
  // A pixel from which the flood fill still has to scan its row.
  struct FillSeed {
    int x;
    int y;
  };

  void touch() { ++version_; }
  void putGlyph(int row, int column, std::uint8_t code);
  void newLine();
  void scrollUp();
  int textColumns() const;

  void drawRow(int x1, int x2, int y, std::uint8_t colour);
  void drawColumn(int x, int y1, int y2, std::uint8_t colour);
  void plotClipped(int x, int y, std::uint8_t colour) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) pixels_[y * kWidth + x] = colour;
  }
  void drawPatternedBox(int left, int top, int right, int bottom, std::uint8_t colour,
                        std::uint16_t pattern);
  bool fillable(int index, std::uint8_t border) const {
    return pixels_[index] != border && fillMarks_[index] != fillGeneration_;
  }
  void movePen(int toX, int toY, bool draw, bool returnAfter);

  Mode mode_ = Mode::Graphics;
  std::vector<std::uint8_t> pixels_;
  std::vector<std::uint8_t> textCells_;
  Palette palette_;
  int textColour_ = 15;
  int textRow_ = 1;
  int textColumn_ = 1;
  int penX_ = 0;
  int penY_ = 0;
  int penColour_ = 15;
  std::uint64_t version_ = 0;
  // Flood-fill work space, kept between calls: a pixel belongs to the current fill when its
  // mark equals fillGeneration_, so nothing needs clearing from one fill to the next.
  std::vector<std::uint32_t> fillMarks_;
  std::uint32_t fillGeneration_ = 0;
  std::vector<FillSeed> fillSeeds_;
  std::vector<StrokeText> strokeTexts_;
};

// The 8 x 8 glyph of a character code: 8 rows, bit 7 of each the leftmost pixel.
// Codes 32..126 have designed glyphs; every other code is a filled block.
const std::array<std::uint8_t, 8>& cellGlyph(std::uint8_t code);

}  // namespace qw
