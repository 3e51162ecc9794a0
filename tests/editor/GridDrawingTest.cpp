#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "editor/GridDrawing.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"

namespace qw {
namespace {

// The general drawing the direct one must match, from the screen's own primitives and in the
// redraw's order: frames, grid lines, strip lines, each palette cell flood-filled from the
// pixel inside its corner, each tile cell a box fill and a preview pixel.
void drawInGeneral(Screen& screen, const TileGrid& tile, int lineColour) {
  screen.drawBox(85, 10, 160, 85, lineColour);
  screen.drawBox(198, 58, 218, 78, lineColour);
  for (int x = 85; x <= 160; x += 5) screen.drawLine(x, 10, x, 85, lineColour);
  for (int y = 10; y <= 85; y += 5) screen.drawLine(85, y, 160, y, lineColour);
  screen.drawBox(0, 160, 315, 180, lineColour);
  for (int y = 160; y <= 180; y += 5) screen.drawLine(0, y, 315, y, lineColour);
  for (int x = 0; x <= 315; x += 5) screen.drawLine(x, 160, x, 180, lineColour);
  screen.drawBox(0, 180, 20, 185, lineColour);
  for (int x = 5; x <= 15; x += 5) screen.drawLine(x, 180, x, 185, lineColour);
  for (int colour = 0; colour < 256; ++colour) {
    const int x = 5 * (colour % 63);
    const int y = 160 + 5 * (colour / 63);
    screen.floodFill(x + 1, y + 1, colour, lineColour);
  }
  for (int i = 0; i < 15; ++i) {
    for (int j = 0; j < 15; ++j) {
      const int colour = toInt(tile(i, j));
      screen.fillBox(86 + 5 * i, 11 + 5 * j, 89 + 5 * i, 14 + 5 * j, colour);
      screen.plotPixel(201 + i, 61 + j, colour);
    }
  }
}

// A screen of noise, as the redraw may find it, with the line colour put inside some palette
// cells, where it stops a flood fill inside its cell.
struct InsideMark {
  int colour;  // whose cell
  int dx;      // 1..4 from the cell's lines
  int dy;
};

Screen noiseScreen(unsigned seed, int lineColour, const std::vector<InsideMark>& marks,
                   int textColour) {
  Screen screen;
  std::mt19937 random(seed);
  std::vector<std::uint8_t> noise(Screen::kWidth * Screen::kHeight);
  for (auto& pixel : noise) pixel = static_cast<std::uint8_t>(random() & 0xFF);
  screen.setPixels(noise);
  for (const InsideMark& mark : marks) {
    screen.plotPixel(5 * (mark.colour % 63) + mark.dx, 160 + 5 * (mark.colour / 63) + mark.dy,
                     lineColour);
  }
  screen.setTextColour(textColour);
  return screen;
}

struct DrawingCase {
  std::string name;
  int lineColour;
  std::vector<float> cells;  // repeated over the tile in column order
  std::vector<InsideMark> marks;
  int textColour = 15;
};

void PrintTo(const DrawingCase& entry, std::ostream* out) {
  *out << entry.name;
}

class GridAndPalette : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(GridAndPalette, DrawTheGeneralDrawingsPixels) {
  const DrawingCase& entry = GetParam();
  TileGrid tile;
  for (int n = 0; n < 225; ++n)
    tile(n / 15, n % 15) = entry.cells[static_cast<std::size_t>(n) % entry.cells.size()];
  Screen direct = noiseScreen(7, entry.lineColour, entry.marks, entry.textColour);
  Screen general = noiseScreen(7, entry.lineColour, entry.marks, entry.textColour);

  drawGridAndPalette(direct, tile, entry.lineColour);
  drawInGeneral(general, tile, entry.lineColour);
  for (std::size_t i = 0; i < direct.pixels().size(); ++i) {
    ASSERT_EQ(direct.pixels()[i], general.pixels()[i])
        << entry.name << ": pixel (" << i % 320 << ", " << i / 320 << ")";
  }
}

std::vector<float> everyColour() {
  std::vector<float> values;
  for (int colour = 0; colour < 256; ++colour) values.push_back(static_cast<float>(colour));
  return values;
}

constexpr float kLargest = std::numeric_limits<float>::max();
const std::vector<float> kNegative = {-1, -2, -255, -256, -257, -1000, -kLargest};
const std::vector<float> kAbove255 = {256, 300, 511, 512, 65535, 1e9f, kLargest};
const std::vector<float> kHalves = {0.5f, 1.5f, 2.5f, -0.5f, -1.5f, 254.5f, 255.5f};
const std::vector<float> kNotNumbers = {std::nanf(""), 7, std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity()};

// The line colour at the pixel a cell's fill starts from, across a cell, at its far corner, and
// in the cells of colours 21 (the usual line colour), 62, 63, 251, 252 and 255.
const std::vector<InsideMark> kMarks = {
    {0, 1, 1}, {1, 2, 1},  {1, 2, 2},  {1, 2, 3},  {1, 2, 4},   {2, 4, 4},   {3, 1, 2},
    {3, 2, 1}, {21, 3, 3}, {62, 1, 1}, {63, 4, 1}, {251, 2, 2}, {252, 1, 1}, {255, 4, 4}};

INSTANTIATE_TEST_SUITE_P(
    Cases, GridAndPalette,
    ::testing::Values(DrawingCase{"every colour, line colour 21", 21, everyColour(), {}},
                      DrawingCase{"line colour inside palette cells", 21, everyColour(), kMarks},
                      DrawingCase{"line colour 0, negative cells", 0, kNegative, kMarks},
                      DrawingCase{"line colour 255, cells above 255", 255, kAbove255, kMarks},
                      DrawingCase{"line colour 260 (drawn as 4), halves", 260, kHalves, kMarks},
                      DrawingCase{"no numbers", 4, kNotNumbers, kMarks},
                      DrawingCase{"cells of -1 in text colour 200", 21, {-1, 3, -1, 200}, {}, 200},
                      // Lines of colour -1 are drawn in the text colour and stop no fill.
                      DrawingCase{"line colour -1", -1, everyColour(), kMarks},
                      DrawingCase{"line colour -1, text colour 255", -1, kNegative, kMarks, 255}),
    [](const auto& test) { return "Case" + std::to_string(test.index); });

}  // namespace
}  // namespace qw
