#include "platform/VectorFont.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/Failure.h"
#include "platform/Numbers.h"

namespace qw {
namespace {

constexpr char kColourMarkup = '\xDB';
constexpr std::size_t kMarkupDigits = 3;

struct Glyph {
  char character;
  std::string_view strokes;
};

// In lookup order. Only upper-case letters: the text is upper-cased before drawing.
constexpr std::array kGlyphTable{
    Glyph{'A', "Bd1d4u4Bu1Br1r3Br1Bd1d4u3l5"},
    Glyph{'B', "d5r5u3l5r4u2l4"},
    Glyph{'C', "d5r5l5u5r5"},
    Glyph{'D', "d5r4l4u5r4Br1Bd1d3"},
    Glyph{'E', "r5l5d2r3l3d3r5"},
    Glyph{'F', "r5l5d2r3l3d3"},
    Glyph{'G', "r5l5d5r5u2l2"},
    Glyph{'H', "d5u3r5u2d5"},
    Glyph{'I', "r5l3d5l2r5"},
    Glyph{'J', "r5l2d4G1l1H1"},
    Glyph{'K', "d5u2E3G3u1F3"},
    Glyph{'L', "d5r5"},
    Glyph{'M', "d5u4F2E2u1d5"},
    Glyph{'N', "d5u4F4u5"},
    Glyph{'O', "Bd1d3Bd1Br1r3Br1Bu1u3Bu1Bl1l3"},
    Glyph{'P', "d5u5r4d3l3"},
    Glyph{'Q', "d4r3u4l3r3d4H1F2"},
    Glyph{'R', "d5u5r4d3l4r4F1d1"},
    Glyph{'S', "r5l5d1F1r3F1d2l5"},
    Glyph{'T', "r5l3d5"},
    Glyph{'U', "d4F1r3E1u4"},
    Glyph{'V', "d2F1d1r2u1E1u2"},
    Glyph{'W', "d5r1E1u2d2F1r1u5"},
    Glyph{'X', "F4Bu4G4"},
    Glyph{'Y', "F2E2G2d3"},
    Glyph{'Z', "r5G5r4"},
    Glyph{' ', "BR5"},
    Glyph{',', "Bd4Br3d1l1"},
    Glyph{'.', "Bd5Br3Nr1Nu1NE1"},
    Glyph{'<', "Br5G2F2"},
    Glyph{'>', "f2g2"},
    Glyph{'/', "Bd5e4"},
    Glyph{'?', "Br2r3d2l2d1Bd2r0"},
    Glyph{':', "br3Bd1r0Bd3r0"},
    Glyph{'\'', "Br3d2"},
    Glyph{';', "Br3Bd1r0Bd2d1l1"},
    Glyph{'[', "r3l3d5r3"},
    Glyph{']', "Br5l3r3d5l3"},
    Glyph{'(', "Br1r2l2Bl1Bd1d3Bd1Br1r2"},
    Glyph{')', "Br5Bl1l2r2Br1Bd1d3Bd1Bl1l2"},
    Glyph{'~', "E1r1F1E1"},
    Glyph{'`', "Br3d2"},
    Glyph{'\\', "f4"},
    Glyph{'|', "Br2d2Bd2d1"},
    Glyph{'!', "Br3D3Bd2r0"},
    Glyph{'@', "Br5Bd5l4Bl1Bu1u3Bu1Br1r3Br1Bd1d1Bd1Bl1l2u1r1"},
    Glyph{'#', "Br2Bd1d4u4Br2d4u4Bl4Bd1Br1r4l4Bd2r4"},
    Glyph{'$', "Bd1r5l5d1F1r3F1d1l5r3u5d6"},
    Glyph{'%', "Bd2r0Bu2Br3Bd4Br1r0Bl1Bu4bl3Bd5e4"},
    Glyph{'^', "Bd2E2F2"},
    Glyph{'&', "Br3Bd4H3u1r2d1Bd1Bl1G1d2r1E1"},
    Glyph{'*', "f4H4Bd4e4Bl4Bd2r4"},
    Glyph{'-', "Bd2Br1r3"},
    Glyph{'_', "Bd5r5"},
    Glyph{'+', "Bd1Br2d4u4Bl3Bd2Br1r4"},
    Glyph{'=', "Bd2Br1r3l3Bd2r3"},
    Glyph{'"', "Br1d2u2Br2d2"},
    Glyph{'1', "Br3Bd1d4l2r2r2l2u4u1d1l1g1"},
    Glyph{'2', "Bd2u1Br1Bu1r3Bd1Br1d1G3l1r4"},
    Glyph{'3', "Bd1r0Bu1Br1r3Br1Bd1d3Bu2l2r2d2Bl1Bd1l3Bl1Bu1r0"},
    Glyph{'4', "Br5d5u5G3r3"},
    Glyph{'5', "Br1r4l4d2r2Bd1Br1r0d1Bl1Bd1l2"},
    Glyph{'6', "Br4l3d5r3u3l3"},
    Glyph{'7', "r5G5E2l2r4"},
    Glyph{'8', "Br1r3d5l3u5d2r3"},
    Glyph{'9', "Br1r3d5l3r3u3l3u2"},
    Glyph{'0', "Br1d5r3u5l3"},
};

constexpr std::string_view kFallbackGlyph = "Bd1Br1r3d1l3d1r3d1l3d1r3";

// The colour of a markup: up to three digits after the markup character, reading stops at the
// first non-digit.
int markupColour(std::string_view text, std::size_t markupAt) {
  int colour = 0;
  for (std::size_t i = markupAt + 1; i < text.size() && i <= markupAt + kMarkupDigits; ++i) {
    if (text[i] < '0' || text[i] > '9') break;
    colour = colour * 10 + (text[i] - '0');
  }
  return colour;
}

// The row of a character in the glyph table, if it has one.
std::optional<std::size_t> tableRow(char character) {
  for (std::size_t row = 0; row < kGlyphTable.size(); ++row) {
    if (kGlyphTable[row].character == character) return row;
  }
  return std::nullopt;
}

// Every character's glyph drawn once by the stroke interpreter and kept as the pixels it set:
// a text then plots those instead of interpreting strokes for every character. A glyph's pixels
// do not depend on where it stands, so one list serves every position and advance.
class GlyphRasters {
 public:
  GlyphRasters() {
    Screen scratch;
    std::array<Range, kGlyphTable.size()> rows;
    for (std::size_t row = 0; row < rows.size(); ++row)
      rows[row] = rasterise(scratch, kGlyphTable[row].strokes);
    const Range fallback = rasterise(scratch, kFallbackGlyph);
    // The spans are taken once every pixel is in, when the list no longer moves.
    fallback_ = pictureOf(fallback);
    for (int code = 0; code < 256; ++code) {
      const auto row = tableRow(upperCaseAscii(static_cast<char>(code)));
      byCode_[code] = row ? pictureOf(rows[*row]) : fallback_;
    }
  }

  // Lower-case letters share the glyphs of their upper-case forms.
  const PixelPicture& of(char character) const {
    return byCode_[static_cast<unsigned char>(character)];
  }
  const PixelPicture& fallback() const { return fallback_; }

 private:
  struct Range {
    std::size_t first = 0;
    std::size_t count = 0;
  };

  // Glyphs stay well inside the square around the origin they are drawn at.
  static constexpr int kOrigin = 16;
  static constexpr int kInk = 1;

  Range rasterise(Screen& scratch, std::string_view strokes) {
    scratch.drawCommands("BM" + formatNumber(kOrigin) + "," + formatNumber(kOrigin) + " C" +
                         formatNumber(kInk));
    scratch.drawCommands(strokes);
    const std::size_t first = pixels_.size();
    // Read straight from the screen memory: every glyph is taken at each start.
    const std::span<const std::uint8_t> memory = scratch.pixels();
    for (int y = 0; y < 2 * kOrigin; ++y) {
      for (int x = 0; x < 2 * kOrigin; ++x) {
        if (memory[static_cast<std::size_t>(y * Screen::kWidth + x)] != kInk) continue;
        pixels_.push_back({x - kOrigin, y - kOrigin});
        scratch.plotPixel(x, y, 0);
      }
    }
    return {first, pixels_.size() - first};
  }

  PixelPicture pictureOf(Range range) const {
    PixelPicture picture{std::span(pixels_).subspan(range.first, range.count), {0, 0}, {0, 0}};
    for (const PixelOffset pixel : picture.pixels) {
      picture.topLeft = {std::min(picture.topLeft.dx, pixel.dx),
                         std::min(picture.topLeft.dy, pixel.dy)};
      picture.bottomRight = {std::max(picture.bottomRight.dx, pixel.dx),
                             std::max(picture.bottomRight.dy, pixel.dy)};
    }
    return picture;
  }

  std::vector<PixelOffset> pixels_;
  std::array<PixelPicture, 256> byCode_;
  PixelPicture fallback_;
};

// Built on first use and never changed after: a constant of the font, like its table.
const GlyphRasters& glyphRasters() {
  static const GlyphRasters rasters;
  return rasters;
}

// A glyph where the stroke interpreter would place it: a cell origin or colour that its
// positioning string cannot express fails as that string would.
void plotGlyph(Screen& screen, const PixelPicture& glyph, int x, int y, int colour) {
  auto expressible = [](int number) {
    return number >= 0 && number <= Screen::kLargestStrokeNumber;
  };
  if (!expressible(x) || !expressible(y) || colour < 0 || colour > 255)
    throw Failure(kIllegalFunctionCall);
  screen.plotPicture(x, y, glyph, colour);
}

}  // namespace

std::string_view glyphStrokes(char character) {
  const auto row = tableRow(character);
  return row ? kGlyphTable[*row].strokes : kFallbackGlyph;
}

TextBounds textBounds(std::string_view text, int originX, int topY, int advance) {
  const GlyphRasters& glyphs = glyphRasters();
  TextBounds bounds;
  int glyphNumber = 1;
  for (std::size_t i = 0; i < text.size(); ++i, ++glyphNumber) {
    const PixelPicture* glyph = &glyphs.of(text[i]);
    if (text[i] == kColourMarkup) {
      i += kMarkupDigits + 1;
      glyph = i < text.size() ? &glyphs.of(text[i]) : &glyphs.fallback();
    }
    const int x = originX + advance * glyphNumber;
    const TextBounds own{x + glyph->topLeft.dx, topY + glyph->topLeft.dy, x + glyph->bottomRight.dx,
                         topY + glyph->bottomRight.dy};
    const bool first = bounds.right < bounds.left;
    bounds =
        first ? own
              : TextBounds{std::min(bounds.left, own.left), std::min(bounds.top, own.top),
                           std::max(bounds.right, own.right), std::max(bounds.bottom, own.bottom)};
  }
  return bounds;
}

void drawText(Screen& screen, std::string_view text, int originX, int topY, int colour,
              int advance) {
  const int firstColour = colour;
  const GlyphRasters& glyphs = glyphRasters();
  int glyphNumber = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    // A markup takes no glyph position: the character after it is drawn in its place, and
    // past the end of the text that is the empty character, drawn as the fallback block.
    const PixelPicture* glyph = &glyphs.of(text[i]);
    if (text[i] == kColourMarkup) {
      colour = markupColour(text, i);
      i += kMarkupDigits + 1;
      glyph = i < text.size() ? &glyphs.of(text[i]) : &glyphs.fallback();
    }
    plotGlyph(screen, *glyph, originX + advance * glyphNumber, topY, colour);
    ++glyphNumber;
    ++i;
  }
  screen.noteStrokeText({originX, topY, advance, firstColour, std::string(text)});
}

bool strokeTextShown(const Screen& screen, const StrokeText& drawn) {
  const GlyphRasters& glyphs = glyphRasters();
  const std::string_view text = drawn.text;
  int colour = drawn.colour;
  int glyphNumber = 1;
  for (std::size_t i = 0; i < text.size(); ++i, ++glyphNumber) {
    const PixelPicture* glyph = &glyphs.of(text[i]);
    if (text[i] == kColourMarkup) {
      colour = markupColour(text, i);
      i += kMarkupDigits + 1;
      glyph = i < text.size() ? &glyphs.of(text[i]) : &glyphs.fallback();
    }
    const int x = drawn.originX + drawn.advance * glyphNumber;
    for (const PixelOffset& pixel : glyph->pixels) {
      const int px = x + pixel.dx;
      const int py = drawn.topY + pixel.dy;
      if (px < 0 || px >= Screen::kWidth || py < 0 || py >= Screen::kHeight) continue;
      if (screen.readPixel(px, py) != (colour & 0xFF)) return false;
    }
  }
  return true;
}

std::string plainText(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kColourMarkup) {
      i += kMarkupDigits;
      continue;
    }
    plain += text[i];
  }
  return plain;
}

}  // namespace qw
