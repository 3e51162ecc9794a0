#pragma once

#include <string>
#include <string_view>

#include "platform/Screen.h"

namespace qw {

// One line of text in the stroke font: the k-th glyph's cell origin is at
// originX + advance * k, topY. The character 219 followed by three digits switches colour.
void drawText(Screen& screen, std::string_view text, int originX, int topY, int colour,
              int advance);

// The box, corners included, that drawing the text may touch: every pixel of its glyphs. An
// empty text touches nothing (left above right).
struct TextBounds {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
};
TextBounds textBounds(std::string_view text, int originX, int topY, int advance);

// Whether every pixel of a text drawn so is still in its colour on the screen.
bool strokeTextShown(const Screen& screen, const StrokeText& text);

// The characters of a text without its colour markups.
std::string plainText(std::string_view text);

// The stroke string drawn for a character, the fallback block for characters without a glyph.
std::string_view glyphStrokes(char character);

}  // namespace qw
