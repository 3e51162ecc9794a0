/*
 * Checks that drawText leaves the same pixels and the same failure as a reference routine that
 * feeds each glyph's strokes to Screen::drawCommands. Each text case is drawn by both routines on
 * a fresh screen, and the pixels are captured even when drawing throws part way, so partial output
 * is compared too. The cases join generated lines of character codes with a hand-written list of
 * markups, clipped texts and out-of-range numbers. A separate test pins one failing case to an
 * exact code, since two routines that agree could still both be wrong.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Failure.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/VectorFont.h"

namespace qw {
namespace {

// Text drawn the way the stroke interpreter draws it: for every glyph a positioning string and
// the glyph's strokes, a markup (219 and up to three digits) changing the colour without taking
// a position.
char upperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void drawByStrokes(Screen& screen, std::string_view text, int originX, int topY, int colour,
                   int advance) {
  // Counts drawn glyphs, not bytes, and starts at 1, so the first glyph stands one advance right
  // of originX.
  int glyphNumber = 1;
  for (std::size_t i = 0; i < text.size(); ++i, ++glyphNumber) {
    std::string_view strokes;
    if (text[i] == '\xDB') {
      colour = 0;
      std::size_t digit = i + 1;
      for (; digit < text.size() && digit <= i + 3 && text[digit] >= '0' && text[digit] <= '9';
           ++digit)
        colour = colour * 10 + (text[digit] - '0');
      // Skips the marker and three more characters however many were digits. In "A\xDB" "7x" the
      // colour becomes 7 and i goes from 1 to 5, past the end, so the x is swallowed and character
      // 0 is drawn. A second markup straight after the first is drawn as a glyph, its digits too.
      i += 4;
      strokes = glyphStrokes(i < text.size() ? upperCase(text[i]) : '\0');
    } else {
      strokes = glyphStrokes(upperCase(text[i]));
    }
    const int x = originX + advance * glyphNumber;
    // Position and colour go first because the strokes that follow rely on both.
    screen.drawCommands("BM" + formatNumber(x) + "," + formatNumber(topY) + " C" +
                        formatNumber(colour));
    screen.drawCommands(strokes);
  }
}

// The pixels after drawing, and the failure number if the drawing failed part way.
struct Drawn {
  std::vector<std::uint8_t> pixels;
  std::optional<int> failure;
  bool operator==(const Drawn&) const = default;
};

template <typename Draw>
Drawn drawnBy(Draw draw) {
  Screen screen;
  std::optional<int> failure;
  try {
    draw(screen);
  } catch (const Failure& caught) {
    // Only the code is kept; the screen still holds what was drawn before the throw.
    failure = caught.code();
  }
  return {{screen.pixels().begin(), screen.pixels().end()}, failure};
}

struct TextCase {
  std::string name;
  std::string text;
  int originX;
  int topY;
  int colour;
  int advance;
};

void PrintTo(const TextCase& entry, std::ostream* out) {
  *out << entry.name;
}

class GlyphRasters : public ::testing::TestWithParam<TextCase> {};

TEST_P(GlyphRasters, DrawTheStrokeInterpretersPixels) {
  const TextCase& entry = GetParam();
  const Drawn cached = drawnBy([&](Screen& screen) {
    drawText(screen, entry.text, entry.originX, entry.topY, entry.colour, entry.advance);
  });
  const Drawn stroked = drawnBy([&](Screen& screen) {
    drawByStrokes(screen, entry.text, entry.originX, entry.topY, entry.colour, entry.advance);
  });
  EXPECT_EQ(cached.failure, stroked.failure);
  // Must stop the test on a mismatch, as the loop below indexes both vectors by one size.
  ASSERT_EQ(cached.pixels.size(), stroked.pixels.size());
  for (std::size_t i = 0; i < cached.pixels.size(); ++i) {
    ASSERT_EQ(cached.pixels[i], stroked.pixels[i])
        << entry.name << ": pixel (" << i % 320 << ", " << i / 320 << ")";
  }
}

// Every character code 1..255 in one text, the markup character left out; 40 to a line so that
// each line fits the screen at an advance of 7.
std::vector<TextCase> everyCharacter() {
  std::vector<TextCase> cases;
  std::string line;
  for (int code = 1; code < 256; ++code) {
    if (code == 219) continue;
    line += static_cast<char>(code);
    // The last code flushes a short line: six lines of 40 and one of 14 make seven cases.
    if (line.size() == 40 || code == 255) {
      cases.push_back({"codes up to " + std::to_string(code), line, 5,
                       10 + 9 * static_cast<int>(cases.size()), 15, 7});
      line.clear();
    }
  }
  return cases;
}

std::vector<TextCase> textCases() {
  std::vector<TextCase> cases = everyCharacter();
  // Literals are split after \xDB because a hex escape would otherwise take the following digits
  // into itself. With origin 32760 and advance 7 the first glyph lands on 32767 exactly and the
  // second on 32774.
  const std::vector<TextCase> more = {
      {"the character 0", std::string(1, '\0') + "H", 10, 100, 15, 7},
      {"colour 0 over nothing", "ABC", 10, 100, 0, 7},
      {"colour 255", "XYZ~$", 10, 100, 255, 7},
      {"overlapping glyphs", "MWMW##@@", 3, 50, 9, 3},
      {"touching glyphs", "HELLO", 0, 0, 4, 5},
      {"markups",
       "Press \xDB"
       "001F1 \xDB"
       "015for help",
       25, 120, 15, 7},
      {"two markups in a row",
       "A\xDB"
       "012\xDB"
       "200B",
       10, 60, 15, 7},
      {"a markup of fewer digits",
       "A\xDB"
       "7x",
       10, 60, 15, 7},
      {"a trailing markup",
       "AB\xDB"
       "044",
       10, 60, 15, 7},
      {"a markup cut short",
       "AB\xDB"
       "4",
       10, 60, 15, 7},
      {"a markup without digits",
       "\xDB"
       "QZ",
       10, 60, 15, 7},
      {"cut off at the right edge", "ABCDEFGHIJ", 280, 30, 12, 7},
      {"cut off at the bottom", "~$QJ@", 30, 196, 12, 7},
      {"off the screen", "ABC", 400, 300, 12, 7},
      {"the tilde on the top row", "~~", 0, 0, 15, 7},
      {"a markup colour above 255",
       "AB\xDB"
       "256CD",
       10, 60, 15, 7},
      {"a colour above 255", "AB", 10, 60, 256, 7},
      {"a negative origin", "AB", -20, 60, 15, 7},
      {"a negative top", "AB", 10, -1, 15, 7},
      {"a position past 32767", "ABC", 32760, 60, 15, 7},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  return cases;
}

// Names use the index because the case names contain spaces, which test names may not. Case7 is
// the first hand-written entry.
INSTANTIATE_TEST_SUITE_P(Texts, GlyphRasters, ::testing::ValuesIn(textCases()),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(GlyphRasters, FailWhereTheStrokeInterpreterFails) {
  // The failing cases above fail at all, with code 5, after the glyphs before them are drawn.
  const Drawn drawn = drawnBy([](Screen& screen) {
    drawText(screen,
             "AB\xDB"
             "256CD",
             10, 60, 15, 7);
  });
  EXPECT_EQ(drawn.failure, kIllegalFunctionCall);
  // Colour 15 can only come from the A and B before the markup.
  EXPECT_NE(std::count(drawn.pixels.begin(), drawn.pixels.end(), 15), 0);
}

}  // namespace
}  // namespace qw
