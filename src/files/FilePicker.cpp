/*
 * Runs the file picker as a loop over a 1-based list: draw five rows, wait for input, then return
 * a name or move the window by one. The selection is whatever entry stands in the middle row, so
 * the position of the window's top is the sole state that scrolling changes. Two parallel lists
 * are kept: the shortened names are drawn, while the name returned comes from the original list at
 * the same index. shownNames must therefore yield one form per name, in the same order.
 */
#include "files/FilePicker.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "editor/Keys.h"
#include "platform/AsciiCase.h"

namespace qw {
namespace {

constexpr std::size_t kNameColumns = 12;  // the longest 8.3 name
constexpr std::size_t kShortBase = 8;
constexpr std::size_t kShortPrefix = 6;
constexpr std::size_t kShortExtension = 3;
constexpr int kFirstWindowRow = 11;
constexpr int kNameColumn = 12;
// The window's third row, 11 + 2, so that the markers stand beside the selection; it has to move
// along with kFirstWindowRow.
constexpr int kMarkerRow = 13;

// Row r (1..5) of the window fades out from the white selection in the middle.
int windowRowColour(int row) {
  if (row == 3) return 15;
  if (row == 2 || row == 4) return 25;
  return 21;
}

// Entries outside the list are blank, so the window shows blank rows beyond its ends.
std::string_view entry(const std::vector<std::string>& names, int index) {
  if (index < 1 || index > static_cast<int>(names.size())) return {};
  return names[static_cast<std::size_t>(index - 1)];
}

// Every row is padded to the field so a shorter name covers a longer one.
std::string paddedName(std::string_view name) {
  std::string shown(name);
  shown.resize(kNameColumns, ' ');
  return shown;
}

struct NameParts {
  std::string base;
  std::string extension;
};

NameParts partsOf(const std::string& name) {
  // The last dot splits the name, so "a.b.tsv" has the base "a.b"; the extension is cut to three
  // characters here, before shownNames groups by it.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1, kShortExtension)};
}

// "LONGNA~1.TSV"; from ~10 on the prefix gives way to the number, as the base holds 8.
std::string shortForm(const NameParts& parts, int number) {
  const std::string tail = "~" + std::to_string(number);
  // For number 10 the tail "~10" takes 3 of the 8 places, leaving a prefix of min(6, 5) = 5. The
  // inner min keeps the unsigned subtraction from wrapping if the tail outgrows the base.
  const std::size_t prefix = std::min(kShortPrefix, kShortBase - std::min(kShortBase, tail.size()));
  std::string form = upperCasedAscii(parts.base.substr(0, prefix)) + tail;
  if (!parts.extension.empty()) form += "." + upperCasedAscii(parts.extension);
  return form;
}

void drawWindow(Screen& screen, const std::vector<std::string>& names, int windowTop) {
  for (int row = 1; row <= 5; ++row) {
    screen.setTextColour(15);
    screen.locateText(kMarkerRow, 10);
    screen.printText(">", true);
    screen.locateText(kMarkerRow, 25);
    screen.printText("<", true);
    screen.setTextColour(windowRowColour(row));
    screen.locateText(row + kFirstWindowRow - 1, kNameColumn);
    screen.printText(paddedName(entry(names, windowTop + row - 1)), true);
  }
}

// The window's row (1..5) that a press of a button lands on, if on a name's field.
std::optional<int> clickedWindowRow(const std::optional<PointerEvent>& event) {
  constexpr int kCellPixels = 8;
  if (!event || event->kind != PointerEvent::Kind::Press) return std::nullopt;
  // Pixels become 1-based text cells: x = 88 gives column 12, the field's first, and y = 80 gives
  // text row 11, which is window row 1.
  const int column = event->x / kCellPixels + 1;
  const int row = event->y / kCellPixels + 1 - (kFirstWindowRow - 1);
  const bool onField =
      column >= kNameColumn && column < kNameColumn + static_cast<int>(kNameColumns);
  if (!onField || row < 1 || row > 5) return std::nullopt;
  return row;
}

}  // namespace

std::vector<std::string> shownNames(const std::vector<std::string>& names) {
  // Names that fit are reserved before any form is made, since one may come later in the list:
  // with "longname1.tsv" ahead of "LONGNA~1.TSV", the first is shown as "LONGNA~2.TSV".
  std::set<std::string> taken;  // upper-cased, as names are matched without case
  for (const std::string& name : names)
    if (name.size() <= kNameColumns) taken.insert(upperCasedAscii(name));
  std::map<std::string, int> lastNumbers;  // by the prefix and extension the forms share
  std::vector<std::string> shown;
  for (const std::string& name : names) {
    if (name.size() <= kNameColumns) {
      shown.push_back(name);
      continue;
    }
    const NameParts parts = partsOf(name);
    // A reference, so the count carries on to the next long name of the same group.
    int& number =
        lastNumbers[upperCasedAscii(parts.base.substr(0, kShortPrefix) + "." + parts.extension)];
    std::string form;
    // Groups can still collide once the prefix shrinks: LONGNA and LONGNB both give "LONGN~10",
    // and the second then moves on to 11.
    do {
      form = shortForm(parts, ++number);
    } while (taken.contains(form));
    taken.insert(form);
    shown.push_back(std::move(form));
  }
  return shown;
}

PickedFile pickFile(Platform& platform, std::string_view pattern, std::string_view title,
                    int titleColumn, std::span<const std::string_view> extraLines) {
  return pickListedFile(platform, platform.files.listFiles(pattern), title, titleColumn,
                        extraLines);
}

PickedFile pickListedFile(Platform& platform, const std::vector<std::string>& names,
                          std::string_view title, int titleColumn,
                          std::span<const std::string_view> extraLines) {
  if (entry(names, 1).empty()) return {PickedFile::Outcome::NoNames, {}};
  const std::vector<std::string> shown = shownNames(names);

  Screen& screen = platform.screen;
  const int count = static_cast<int>(names.size());
  // The list index of the top row. Starting at -1 leaves two blank rows above and puts entry 1 in
  // the middle, at windowTop + 2.
  int windowTop = -1;
  screen.locateText(4, titleColumn);
  screen.printText(title, true);
  if (!extraLines.empty()) screen.locateText(20, 1);
  for (std::string_view line : extraLines) screen.printText(line, true);

  for (;;) {
    drawWindow(screen, shown, windowTop);
    platform.waitInput();
    const Input input = platform.pollInput();
    if (const std::optional<int> row = clickedWindowRow(input.pointer)) {
      const std::string_view name = entry(names, windowTop + *row - 1);
      screen.setTextColour(15);
      // A press on a blank row chooses nothing and falls through to the key handling.
      if (!name.empty()) return {PickedFile::Outcome::Chosen, std::string(name)};
    }
    const std::string& key = input.key;
    if (key == keys::kUp) --windowTop;
    if (key == keys::kDown) ++windowTop;
    // A key moves the window by one, so a single step back is enough to keep windowTop + 2 within
    // 1..count, and Enter on a listed entry.
    if (windowTop < -1) ++windowTop;
    if (windowTop + 2 > count) --windowTop;
    if (key == std::string(1, keys::kEscape)) return {PickedFile::Outcome::Cancelled, {}};
    screen.setTextColour(15);
    if (key == std::string(1, keys::kEnter))
      return {PickedFile::Outcome::Chosen, std::string(entry(names, windowTop + 2))};
  }
}

}  // namespace qw
