#include "platform/VectorFont.h"

#include <array>
#include <string>

#include "platform/AsciiCase.h"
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

void drawGlyph(Screen& screen, std::string_view strokes, int x, int y, int colour) {
  screen.drawCommands("BM" + formatNumber(x) + "," + formatNumber(y) + " C" + formatNumber(colour));
  screen.drawCommands(strokes);
}

}  // namespace

std::string_view glyphStrokes(char character) {
  for (const Glyph& glyph : kGlyphTable) {
    if (glyph.character == character) return glyph.strokes;
  }
  return kFallbackGlyph;
}

void drawText(Screen& screen, std::string_view text, int originX, int topY, int colour,
              int advance) {
  const std::string upper = upperCasedAscii(text);
  int glyphNumber = 1;
  std::size_t i = 0;
  while (i < upper.size()) {
    // A markup takes no glyph position: the character after it is drawn in its place, and
    // past the end of the text that is the empty character, drawn as the fallback block.
    std::string_view strokes;
    if (upper[i] == kColourMarkup) {
      colour = markupColour(upper, i);
      i += kMarkupDigits + 1;
      strokes = i < upper.size() ? glyphStrokes(upper[i]) : kFallbackGlyph;
    } else {
      strokes = glyphStrokes(upper[i]);
    }
    drawGlyph(screen, strokes, originX + advance * glyphNumber, topY, colour);
    ++glyphNumber;
    ++i;
  }
}

}  // namespace qw
