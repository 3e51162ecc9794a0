/*
 * Keeps the numbering of a folder's tiles steady from one export to the next. A kept order is read
 * from a small text file, matched against the tiles now present and continued with the new ones;
 * the result can be written back as text. A deleted tile leaves an empty place instead of moving
 * the later ones up. Parsing is strict: anything out of form raises an error with its line number,
 * while a folder without the file simply gives an empty order.
 */
#include "files/TilesetOrder.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "platform/AsciiCase.h"
#include "platform/Failure.h"
#include "platform/FileNames.h"
#include "platform/PercentEscapes.h"

namespace qw {
namespace {

constexpr std::string_view kHeader = "quiltworks tileset 1";
constexpr std::size_t kMaxPlaces = 1u << 16;  // a kept order past it is no real one
constexpr std::size_t kMaxOrderBytes = 64u << 20;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

char lowerCaseLetter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// -1, 0 or 1 as a sorts before, with or after b, digits by value and letters without case.
int naturalCompare(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      std::size_t endA = i;
      std::size_t endB = j;
      while (endA < a.size() && isDigit(a[endA])) ++endA;
      while (endB < b.size() && isDigit(b[endB])) ++endB;
      std::string_view runA = a.substr(i, endA - i);
      std::string_view runB = b.substr(j, endB - j);
      while (runA.size() > 1 && runA[0] == '0') runA.remove_prefix(1);
      while (runB.size() > 1 && runB[0] == '0') runB.remove_prefix(1);
      // With leading zeros gone, the longer run is the larger number: "tile9" comes before
      // "tile10". Nothing is converted to an integer, so a run of any length cannot overflow.
      if (runA.size() != runB.size()) return runA.size() < runB.size() ? -1 : 1;
      if (runA != runB) return runA < runB ? -1 : 1;
      i = endA;
      j = endB;
      continue;
    }
    const char ca = lowerCaseLetter(a[i]);
    const char cb = lowerCaseLetter(b[j]);
    // Compared as unsigned, so that bytes above 127 sort after ASCII whether or not char is
    // signed.
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
    ++i;
    ++j;
  }
  // One name has run out; the one with text left sorts after it, so "cave" comes before "cave2".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::optional<std::string> unescaped(std::string_view text) {
  std::optional<std::string> name = percentUnescaped(text);
  if (!name) return std::nullopt;
  // A name must be a plain file name, so separators and zero bytes are refused after unescaping,
  // when an escaped one has become visible. The length 3 is given because the literal's own zero
  // would otherwise end the set early.
  if (name->empty() || name->find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
    return std::nullopt;
  return name;
}

std::optional<std::size_t> numberOf(std::string_view text) {
  std::size_t value = 0;
  // Seven digits reach 9999999 at most, which fits the type, and the callers apply their own
  // tighter limits.
  if (text.empty() || text.size() > 7) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text: "12x" is refused, not read as 12.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

[[noreturn]] void refuse(int line, const std::string& problem) {
  throw TilesetOrderError("line " + std::to_string(line) + ": " + problem);
}

}  // namespace

bool naturalLess(std::string_view a, std::string_view b) {
  const int order = naturalCompare(a, b);
  // "a1" and "A01" compare as equal by value and case. Falling back to the bytes gives different
  // names a fixed order, so the sort does not depend on how the folder was listed.
  return order != 0 ? order < 0 : a < b;
}

// Each kept place looks for its tile among the names, and names left over are appended in natural
// order. With a, b, c kept, b deleted and d new, the places are a, empty, c, d.
TilesetOrder continuedOrder(const TilesetOrder& kept, std::vector<std::string> names) {
  TilesetOrder order;
  order.transparent = kept.transparent;
  // Marks names that already have a place, so that two kept names differing only in case cannot
  // both claim one file.
  std::vector<bool> placed(names.size(), false);
  for (const std::string& keptName : kept.places) {
    std::string here;
    if (!keptName.empty()) {
      // The exact name first, then one that differs only in case.
      auto found = std::find(names.begin(), names.end(), keptName);
      if (found == names.end() || placed[static_cast<std::size_t>(found - names.begin())])
        found = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
          // The index comes from the element's address, which works because the lambda takes it by
          // reference; a copy would break it.
          return sameNameIgnoringCase(name, keptName) &&
                 !placed[static_cast<std::size_t>(&name - names.data())];
        });
      if (found != names.end()) {
        placed[static_cast<std::size_t>(found - names.begin())] = true;
        here = *found;
      }
    }
    // Pushed even when empty, which is what holds the numbers of the later tiles.
    order.places.push_back(here);
  }
  std::vector<std::string> added;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!placed[i]) added.push_back(names[i]);
  std::sort(added.begin(), added.end(),
            [](const std::string& a, const std::string& b) { return naturalLess(a, b); });
  order.places.insert(order.places.end(), added.begin(), added.end());
  return order;
}

std::string tilesetOrderText(const TilesetOrder& order) {
  std::string text = std::string(kHeader) + "\r\n";
  text += "places " + std::to_string(order.places.size()) + "\r\n";
  if (order.transparent) text += "transparent " + std::to_string(*order.transparent) + "\r\n";
  for (std::size_t number = 0; number < order.places.size(); ++number) {
    // Empty places get no line; the count above lets the parser restore them, including those at
    // the end.
    if (order.places[number].empty()) continue;
    text += "place " + std::to_string(number) + " " + percentEscaped(order.places[number]) + "\r\n";
  }
  return text + "end\r\n";
}

// Splits the text into lines first, then takes them in fixed order: header, count, an optional
// transparent colour, place lines and "end". A place line may come in any order, as it carries its
// own number.
TilesetOrder parseTilesetOrder(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Every line must end in a line feed, so a file that stops in mid-line is noticed here.
    if (end == std::string_view::npos) refuse(static_cast<int>(lines.size()) + 1, "cut short");
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(end + 1);
  }
  if (lines.empty() || lines[0] != kHeader) refuse(1, "not a tileset order");
  if (lines.size() < 2 || !lines[1].starts_with("places ")) refuse(2, "no places line");
  const std::optional<std::size_t> count = numberOf(lines[1].substr(7));
  if (!count || *count > kMaxPlaces) refuse(2, "a bad number of places");
  TilesetOrder order;
  // All places start empty, which lets the loop tell a second line for the same place from the
  // first.
  order.places.resize(*count);
  std::set<std::string> names;
  std::size_t at = 2;
  if (at < lines.size() && lines[at].starts_with("transparent ")) {
    const std::optional<std::size_t> index = numberOf(lines[at].substr(12));
    if (!index || *index > 255) refuse(3, "a transparent colour outside 0 to 255");
    order.transparent = static_cast<std::uint8_t>(*index);
    ++at;
  }
  for (; at < lines.size() && lines[at] != "end"; ++at) {
    const int line = static_cast<int>(at) + 1;
    const std::string_view entry = lines[at];
    // Safe on a shorter line too: a search from past the end finds nothing, and the line is then
    // refused before it is cut up.
    const std::size_t blank = entry.find(' ', 6);
    if (!entry.starts_with("place ") || blank == std::string_view::npos)
      refuse(line, "not a place line");
    const std::optional<std::size_t> number = numberOf(entry.substr(6, blank - 6));
    const std::optional<std::string> name = unescaped(entry.substr(blank + 1));
    if (!number || *number >= *count) refuse(line, "a place outside the tileset");
    if (!name) refuse(line, "a bad tile name");
    if (!order.places[*number].empty()) refuse(line, "a second line for the same place");
    if (!names.insert(lowerCasedAscii(*name)).second) refuse(line, "a tile in two places");
    order.places[*number] = *name;
  }
  // The loop stops at "end" or after the last line. Only an "end" that is the last line makes the
  // two sides equal, so a missing one and text after it are both refused.
  if (at + 1 != lines.size()) refuse(static_cast<int>(at) + 1, "no end line, or more after it");
  return order;
}

TilesetOrder readTilesetOrder(Files& files) {
  // Looking in the listing first makes a missing file an ordinary case. The pattern also matches
  // longer names with the same ending, hence the comparison of the whole name.
  const std::vector<std::string> listed = files.listFiles("*" + std::string(kTilesetOrderFile));
  const bool kept = std::any_of(listed.begin(), listed.end(), [](const std::string& name) {
    return sameNameIgnoringCase(name, kTilesetOrderFile);
  });
  if (!kept) return {};
  files.openForBytes(kTilesetOrderFile);
  std::string text;
  for (;;) {
    const std::string piece = files.readBytes(1u << 16);
    text += piece;
    // Checked after each piece, so an oversized file is given up early instead of being read whole
    // into memory.
    if (text.size() > kMaxOrderBytes) {
      files.closeAllFiles();
      throw TilesetOrderError("larger than 64 MiB");
    }
    // A piece shorter than asked for marks the end of the file.
    if (piece.size() < (1u << 16)) break;
  }
  // Closed before parsing, so a refused text does not leave the file open.
  files.closeAllFiles();
  return parseTilesetOrder(text);
}

void writeTilesetOrder(Files& files, const TilesetOrder& order) {
  files.openForWriting(kTilesetOrderFile);
  files.writeText(tilesetOrderText(order));
  files.closeAllFiles();
}

}  // namespace qw
