/*
 * Draws lines from a string of one-letter commands. drawCommands takes a letter at a time from
 * StrokeReader, reads the numbers that the letter calls for and passes movements to movePen, which
 * uses and updates the pen kept in Screen. Each command takes effect as soon as it is read, so a
 * string rejected halfway keeps the lines and pen changes made before the bad part.
 */
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/AsciiCase.h"
#include "platform/Failure.h"
#include "platform/Screen.h"

namespace qw {
namespace {

// Counts and coordinates beyond this are refused rather than left to overflow.
constexpr int kLargestNumber = Screen::kLargestStrokeNumber;

[[noreturn]] void reject() {
  throw Failure(kIllegalFunctionCall);
}

bool isDigit(char character) {
  return character >= '0' && character <= '9';
}

// Reads a command string with blanks and tabs skipped wherever they stand.
class StrokeReader {
 public:
  explicit StrokeReader(std::string_view text) : text_(text) {}

  std::optional<char> next() {
    skipBlanks();
    if (position_ == text_.size()) return std::nullopt;
    return upperCaseAscii(text_[position_++]);
  }

  // A run of decimal digits, or nothing when none stands here.
  std::optional<int> number() {
    skipBlanks();
    if (position_ == text_.size() || !isDigit(text_[position_])) return std::nullopt;
    int value = 0;
    while (position_ < text_.size() && isDigit(text_[position_])) {
      value = value * 10 + (text_[position_++] - '0');
      // Checked after each digit, so value is within the limit before it is multiplied again.
      if (value > kLargestNumber) reject();
      // Blanks may split a number: "1 2" reads as 12.
      skipBlanks();
    }
    return value;
  }

  void expect(char character) {
    // At the end of the text next gives nullopt, which also differs from the character and is
    // refused.
    if (next() != character) reject();
  }

 private:
  void skipBlanks() {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t'))
      ++position_;
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

struct Direction {
  int dx;
  int dy;
};

std::optional<Direction> movement(char letter) {
  switch (letter) {
    case 'U':
      return Direction{0, -1};
    case 'D':
      return Direction{0, 1};
    case 'L':
      return Direction{-1, 0};
    case 'R':
      return Direction{1, 0};
    case 'E':
      return Direction{1, -1};
    case 'F':
      return Direction{1, 1};
    case 'G':
      return Direction{-1, 1};
    case 'H':
      return Direction{-1, -1};
    default:
      return std::nullopt;
  }
}

// The pen may wander far off the screen; it saturates instead of wrapping round.
int offset(int from, int direction, int count) {
  // Both operands are widened before the multiplication, so the sum is exact when it meets the
  // limits below.
  const long long to = static_cast<long long>(from) + static_cast<long long>(direction) * count;
  if (to > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (to < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(to);
}

}  // namespace

// With returnAfter the pen stays where the line began, and the next movement sets out from there.
void Screen::movePen(int toX, int toY, bool draw, bool returnAfter) {
  if (draw) drawLine(penX_, penY_, toX, toY, penColour_);
  if (returnAfter) return;
  penX_ = toX;
  penY_ = toY;
}

void Screen::drawCommands(std::string_view commands) {
  StrokeReader reader(commands);
  bool withoutDrawing = false;  // B: the next movement only moves the pen
  bool returning = false;       // N: the pen comes back after the next movement
  while (const std::optional<char> letter = reader.next()) {
    if (*letter == 'B') {
      withoutDrawing = true;
    } else if (*letter == 'N') {
      returning = true;
    } else if (*letter == 'C') {
      const std::optional<int> colour = reader.number();
      if (!colour || *colour > 255) reject();
      penColour_ = *colour;
    } else if (*letter == 'M') {
      // M takes an absolute position in bare digits; a sign is rejected.
      const std::optional<int> x = reader.number();
      if (!x) reject();
      reader.expect(',');
      const std::optional<int> y = reader.number();
      if (!y) reject();
      movePen(*x, *y, !withoutDrawing, returning);
      withoutDrawing = returning = false;
    } else if (const std::optional<Direction> direction = movement(*letter)) {
      // A letter without a number moves one step. From (5, 20), E10 ends at (15, 10).
      const int count = reader.number().value_or(1);
      movePen(offset(penX_, direction->dx, count), offset(penY_, direction->dy, count),
              !withoutDrawing, returning);
      // B and N last through a C in between and are cleared by the first movement.
      withoutDrawing = returning = false;
    } else {
      reject();
    }
  }
}

}  // namespace qw
