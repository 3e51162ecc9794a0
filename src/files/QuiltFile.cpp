/*
 * Converts a quilt to a line-based text and back, and moves that text to and from a file.
 * quiltFileText writes a header, a size line, a line for each filled cell and an end line;
 * parseQuiltText demands the same frame in the same order. It takes its lines from LineReader and
 * stops at the first problem, which it returns with a line number instead of throwing. Lines and
 * words are views into the text, which must outlive the parsing.
 */
#include "files/QuiltFile.h"

#include <array>
#include <charconv>
#include <set>
#include <utility>
#include <vector>

#include "platform/FileNames.h"
#include "platform/PercentEscapes.h"

namespace qw {
namespace {

constexpr std::string_view kHeader = "quiltworks quilt 1";
constexpr std::array<std::string_view, 4> kTurnNames{"0", "90", "180", "270"};

// The turns index the table directly, so they must already be 0 to 3.
std::string placementName(const Placement& placement) {
  return std::string(placement.mirrored ? "m" : "r") + std::string(kTurnNames[placement.turns]);
}

std::optional<Placement> placementOf(std::string_view name) {
  if (name.empty() || (name[0] != 'r' && name[0] != 'm')) return std::nullopt;
  // The position in kTurnNames is the number of quarter turns, so the table's order matters: m270
  // gives three turns, mirrored. Only exact names match; r45 gives nothing.
  for (std::size_t turns = 0; turns < kTurnNames.size(); ++turns) {
    if (name.substr(1) == kTurnNames[turns])
      return Placement{static_cast<std::uint8_t>(turns), name[0] == 'm'};
  }
  return std::nullopt;
}

// A tile's name is a file of the folder: no path, no NUL, no "." or "..", not too long.
bool isTileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxTileNameBytes || name == "." || name == "..") return false;
  // The length is spelled out because the set contains a NUL, at which a plain literal would be
  // cut short.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// The blank-separated words of a line; at most `limit`, the last taking the rest.
std::vector<std::string_view> words(std::string_view line, std::size_t limit) {
  std::vector<std::string_view> found;
  while (!line.empty()) {
    // The last word keeps its blanks: with a limit of 5, the line cell 0 0 r0 a b ends in the
    // single word a b.
    if (found.size() + 1 == limit) {
      found.push_back(line);
      break;
    }
    const std::size_t blank = line.find(' ');
    // Two blanks in a row give an empty word, which numberOf and placementOf then refuse.
    found.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) break;
    line.remove_prefix(blank + 1);
  }
  return found;
}

std::optional<int> numberOf(std::string_view text) {
  int value = 0;
  // At most three characters, so the value cannot overflow an int. Signs are refused, but leading
  // zeros pass: 007 is 7.
  if (text.empty() || text.size() > 3 || text[0] == '+' || text[0] == '-') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits have to reach the end of the word, so 12a is refused and not read as 12.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Splits the text into lines ending in LF or CR LF, checking each as it goes.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  int number() const { return number_; }
  bool atEnd() const { return text_.empty(); }

  // The next line, or a problem with it.
  std::optional<std::string_view> next(std::string& problem) {
    // Counted before any check, so that number() is the faulty line when this one fails.
    ++number_;
    const std::size_t end = text_.find('\n');
    if (end == std::string_view::npos) {
      problem = "the file ends in the middle of a line (is it cut short?)";
      return std::nullopt;
    }
    std::string_view line = text_.substr(0, end);
    text_.remove_prefix(end + 1);
    // Dropped before the length and byte checks, as a CR would otherwise count as a byte that does
    // not belong.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMaxQuiltLineBytes) {
      problem = "a line longer than " + std::to_string(kMaxQuiltLineBytes) + " bytes";
      return std::nullopt;
    }
    for (const char c : line) {
      // As a plain char, a byte above 127 may be negative; the cast makes the range test the same
      // on each platform. Tabs fail it too.
      const auto byte = static_cast<unsigned char>(c);
      if (byte < ' ' || byte >= 127) {
        problem = "a byte that does not belong in a quilt file (is it a quilt?)";
        return std::nullopt;
      }
    }
    return line;
  }

 private:
  std::string_view text_;
  int number_ = 0;
};

QuiltReading problemAt(int line, std::string problem) {
  return {std::nullopt, std::move(problem), line};
}

}  // namespace

std::string quiltFileText(const Quilt& quilt) {
  std::string text = std::string(kHeader) + "\r\n";
  text += "size " + std::to_string(quilt.width()) + " " + std::to_string(quilt.height()) + "\r\n";
  for (int y = 0; y < quilt.height(); ++y) {
    for (int x = 0; x < quilt.width(); ++x) {
      const QuiltCell& cell = quilt.cell(x, y);
      // An empty cell gets no line; the reader leaves each cell without a line as a new Quilt has
      // it.
      if (cell.empty()) continue;
      text += "cell " + std::to_string(x) + " " + std::to_string(y) + " " +
              placementName(cell.placement) + " " + percentEscaped(cell.tile) + "\r\n";
    }
  }
  return text + "end\r\n";
}

QuiltReading parseQuiltText(std::string_view text) {
  if (text.size() > kMaxQuiltFileBytes)
    return problemAt(0, "larger than " + std::to_string(kMaxQuiltFileBytes >> 20) + " MiB");
  LineReader lines(text);
  std::string problem;
  const auto header = lines.next(problem);
  if (!header) return problemAt(lines.number(), problem);
  if (*header != kHeader) return problemAt(lines.number(), "not a quilt file");
  const auto sizeLine = lines.next(problem);
  if (!sizeLine) return problemAt(lines.number(), problem);
  const std::vector<std::string_view> size = words(*sizeLine, 4);
  std::optional<int> width;
  std::optional<int> height;
  if (size.size() == 3 && size[0] == "size") {
    width = numberOf(size[1]);
    height = numberOf(size[2]);
  }
  if (!width || !height) return problemAt(lines.number(), "no size line (size WIDTH HEIGHT)");
  const std::string limit = std::to_string(Quilt::kMaxSide);
  // Checked before the quilt and the table of taken cells are made, so a size from the file cannot
  // ask for more than the largest quilt.
  if (*width < 1 || *height < 1 || *width > Quilt::kMaxSide || *height > Quilt::kMaxSide)
    return problemAt(lines.number(), "a size outside 1 x 1 to " + limit + " x " + limit);
  Quilt quilt(*width, *height);
  std::vector<bool> taken(static_cast<std::size_t>(*width * *height), false);
  for (;;) {
    // Tested before next(), so a file that stops after a whole line is reported as lacking its end
    // line, not as cut within one. The missing line would be the one after the last read, hence
    // the added one.
    if (lines.atEnd()) return problemAt(lines.number() + 1, "no end line (is the file cut short?)");
    const auto line = lines.next(problem);
    if (!line) return problemAt(lines.number(), problem);
    if (*line == "end") break;
    const std::vector<std::string_view> fields = words(*line, 5);
    if (fields.size() != 5 || fields[0] != "cell")
      return problemAt(lines.number(), "not a cell line (cell X Y PLACEMENT NAME)");
    const std::optional<int> x = numberOf(fields[1]);
    const std::optional<int> y = numberOf(fields[2]);
    if (!x || !y || !quilt.contains(*x, *y))
      return problemAt(lines.number(), "a cell outside the quilt");
    // Row by row: cell (2, 1) of a quilt 4 wide is entry 6. It relies on the contains() test
    // above, and assigning to this reference marks the table itself.
    std::vector<bool>::reference seen = taken[static_cast<std::size_t>(*y * *width + *x)];
    if (seen) return problemAt(lines.number(), "a second line for the same cell");
    seen = true;
    const std::optional<Placement> placement = placementOf(fields[3]);
    if (!placement) return problemAt(lines.number(), "an unknown placement (r0 to m270)");
    const std::optional<std::string> name = percentUnescaped(fields[4]);
    // The name is tested after unescaping, so a slash written as an escape is refused just as a
    // plain one is.
    if (!name || !isTileName(*name)) return problemAt(lines.number(), "a bad tile name");
    quilt.cellToChange(*x, *y) = {*name, *placement};
  }
  if (!lines.atEnd()) return problemAt(lines.number() + 1, "more after the end line");
  return {std::move(quilt), {}, 0};
}

std::string quiltProblemText(const QuiltReading& reading) {
  if (reading.line == 0) return reading.problem;
  return "line " + std::to_string(reading.line) + ": " + reading.problem;
}

void writeQuiltFile(Files& files, std::string_view name, const Quilt& quilt) {
  files.openForWriting(name);
  files.writeText(quiltFileText(quilt));
  files.closeAllFiles();
}

QuiltReading readQuiltFile(Files& files, std::string_view name) {
  constexpr std::size_t kPiece = 1u << 16;
  files.openForBytes(name);
  std::string text;
  for (;;) {
    const std::string piece = files.readBytes(kPiece);
    text += piece;
    // Tested after each piece, so an oversized file is given up at most one piece past the limit
    // instead of being read whole.
    if (text.size() > kMaxQuiltFileBytes) {
      files.closeAllFiles();
      return problemAt(0, "larger than " + std::to_string(kMaxQuiltFileBytes >> 20) + " MiB");
    }
    // A short piece marks the end. A file whose size is an exact multiple of the piece takes one
    // more read, which comes back empty.
    if (piece.size() < kPiece) break;
  }
  files.closeAllFiles();
  return parseQuiltText(text);
}

// A name that is only the extension does not count as a quilt file.
bool isQuiltFileName(std::string_view name) {
  return name.size() > kQuiltExtension.size() &&
         sameNameIgnoringCase(name.substr(name.size() - kQuiltExtension.size()), kQuiltExtension);
}

}  // namespace qw
