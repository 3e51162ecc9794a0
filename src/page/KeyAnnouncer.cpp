#include "page/KeyAnnouncer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>

#include "app/KeyTable.h"
#include "editor/EditorLayout.h"
#include "editor/Keys.h"
#include "platform/Numbers.h"
#include "platform/VectorFont.h"

namespace qw {
namespace {

// The status line's rows on the editor screen, told from the state rather than read out.
constexpr int kStatusRows[] = {layout::kPositionText.row, layout::kTraceText.row,
                               layout::kFileNameText.row};
constexpr std::string_view kStatusStart = "X:";
// The colour picker's label for the colour it points at.
constexpr std::string_view kColourLabel = "CHOOSECOL:";

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  std::string words(text.substr(first, last - first + 1));
  // Runs of blanks, which lay the screen out, are one pause when spoken.
  words.erase(
      std::unique(words.begin(), words.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
      words.end());
  return words;
}

// A name between the pickers' marks, "> CAVE.tsv <", is the one chosen.
std::string spokenMarks(const std::string& text) {
  if (text.size() > 4 && text.starts_with("> ") && text.ends_with(" <"))
    return text.substr(2, text.size() - 4) + " (chosen)";
  return text;
}

bool showsStatusLine(const SpokenState& state) {
  return !state.textMode && !state.textRows.empty() &&
         trimmed(state.textRows[layout::kPositionText.row - 1]).starts_with(kStatusStart);
}

bool isStatusRow(int row) {
  return std::find(std::begin(kStatusRows), std::end(kStatusRows), row) != std::end(kStatusRows);
}

std::string number(float value) {
  return std::to_string(toInt(value));
}

void add(std::string& words, std::string_view part) {
  if (part.empty()) return;
  if (!words.empty()) words += ", ";
  words += part;
}

const KeyBinding* bindingOf(std::string_view key) {
  for (const KeyBinding& row : keyTable())
    if (row.key == key) return &row;
  return nullptr;
}

// The colour the colour picker points at, as the status line shows it while it is open.
std::optional<int> statusColour(const SpokenState& state) {
  if (!showsStatusLine(state)) return std::nullopt;
  const std::string& row = state.textRows[layout::kColourText.row - 1];
  const std::size_t label = row.find(kColourLabel);
  if (label == std::string::npos) return std::nullopt;
  const std::size_t digits = row.find_first_not_of(' ', label + kColourLabel.size());
  if (digits == std::string::npos || !std::isdigit(static_cast<unsigned char>(row[digits])))
    return std::nullopt;
  return std::stoi(row.substr(digits, 3));
}

int cellsChanged(const TileGrid& before, const TileGrid& after) {
  int changed = 0;
  for (int x = 0; x < TileGrid::kSize; ++x)
    for (int y = 0; y < TileGrid::kSize; ++y) changed += before(x, y) != after(x, y);
  return changed;
}

// The texts that are new on the screen, from the top and from the left; the status line and
// the key readout are left to the state.
std::vector<std::string> newTexts(const SpokenState& before, const SpokenState& after) {
  std::vector<SpokenState::PlacedText> texts;
  const bool status = showsStatusLine(after);
  const bool sameScreen = before.textMode == after.textMode;
  for (std::size_t row = 0; row < after.textRows.size(); ++row) {
    if (status && isStatusRow(static_cast<int>(row) + 1)) continue;
    if (sameScreen && row < before.textRows.size() && before.textRows[row] == after.textRows[row])
      continue;
    std::string text = trimmed(after.textRows[row]);
    // A text shown before, perhaps with more around it, says nothing new: a list that scrolls
    // under the picker's marks tells only the name that comes between them.
    const bool lostAPart =
        sameScreen && std::any_of(before.textRows.begin(), before.textRows.end(),
                                  [&text](const std::string& old) {
                                    return trimmed(old).find(text) != std::string::npos;
                                  });
    if (!text.empty() && !lostAPart)
      texts.push_back({0, static_cast<int>(row) * Screen::kCellSize, spokenMarks(text)});
  }
  for (const SpokenState::PlacedText& text : after.strokeTexts) {
    const bool readout =
        (text.x == layout::kKeyOrigin.x && text.y == layout::kKeyOrigin.y) ||
        (text.x == layout::kKeyLabelOrigin.x && text.y == layout::kKeyLabelOrigin.y);
    if (status && readout) continue;
    const bool old = sameScreen && std::find(before.strokeTexts.begin(), before.strokeTexts.end(),
                                             text) != before.strokeTexts.end();
    if (!old) texts.push_back(text);
  }
  std::stable_sort(texts.begin(), texts.end(),
                   [](const auto& a, const auto& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  std::vector<std::string> words;
  for (SpokenState::PlacedText& text : texts) words.push_back(std::move(text.words));
  return words;
}

// The key readout with room for its glyphs, which may reach past its box.
constexpr layout::Box kReadoutArea{0, layout::kKeyLabelOrigin.y - 10, 60,
                                   layout::kKeyReadout.bottom + 6};

std::uint64_t pictureHashOf(const Screen& screen) {
  constexpr std::uint64_t kOffset = 14695981039346656037ULL;
  constexpr std::uint64_t kPrime = 1099511628211ULL;
  std::uint64_t hash = kOffset;
  const auto pixels = screen.pixels();
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      const bool readout =
          x <= kReadoutArea.right && y >= kReadoutArea.top && y <= kReadoutArea.bottom;
      if (readout) continue;
      hash = (hash ^ pixels[static_cast<std::size_t>(y * Screen::kWidth + x)]) * kPrime;
    }
  }
  return hash;
}

using GlyphRows = std::array<std::uint8_t, Screen::kCellSize>;

// The printable characters by their glyphs.
const std::map<GlyphRows, char>& charactersByGlyph() {
  static const std::map<GlyphRows, char> characters = [] {
    std::map<GlyphRows, char> found;
    for (int code = 0x21; code < 0x7F; ++code)
      found.emplace(cellGlyph(static_cast<std::uint8_t>(code)), static_cast<char>(code));
    return found;
  }();
  return characters;
}

// The character a text cell of the graphics screen shows: one printed there leaves its glyph's
// pixels in one colour on black. A blank for anything else.
char characterAt(const Screen& screen, int row, int column) {
  GlyphRows rows{};
  int ink = 0;
  for (int y = 0; y < Screen::kCellSize; ++y) {
    for (int x = 0; x < Screen::kCellSize; ++x) {
      const int pixel =
          screen.readPixel(column * Screen::kCellSize + x, row * Screen::kCellSize + y);
      if (pixel == 0) continue;
      if (ink != 0 && pixel != ink) return ' ';
      ink = pixel;
      rows[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
    }
  }
  const auto found = charactersByGlyph().find(rows);
  return found == charactersByGlyph().end() ? ' ' : found->second;
}

}  // namespace

SpokenState spokenStateOf(Editor& editor) {
  const EditorState& state = editor.state;
  const Screen& screen = editor.screen();
  SpokenState spoken;
  spoken.CurX = state.CurX;
  spoken.CurY = state.CurY;
  spoken.cellColour = editor.currentCell();
  spoken.CurCol = state.CurCol;
  spoken.BackgroundCol = state.BackgroundCol;
  spoken.TraceOn = state.TraceOn;
  spoken.FileName = state.FileName;
  const std::string file = editor.tileFileName();
  spoken.fileName = file.substr(file.find_last_of("/\\") + 1);
  spoken.Tile = state.Tile;
  spoken.unsaved = editor.tileHasUnsavedChanges();
  spoken.textMode = screen.mode() == Screen::Mode::Text;
  const int columns = spoken.textMode ? Screen::kWideTextColumns : Screen::kGraphicsTextColumns;
  const auto cells = screen.textCells();
  for (int row = 0; row < Screen::kTextRows; ++row) {
    std::string text;
    for (int column = 0; column < columns; ++column) {
      if (!spoken.textMode) {
        text += characterAt(screen, row, column);
        continue;
      }
      const auto code = cells[static_cast<std::size_t>(row * Screen::kWideTextColumns + column)];
      text += code >= 0x20 && code < 0x7F ? static_cast<char>(code) : ' ';
    }
    spoken.textRows.push_back(std::move(text));
  }
  spoken.pictureHash = pictureHashOf(screen);
  if (!spoken.textMode) {
    for (const StrokeText& text : screen.strokeTexts()) {
      std::string words = trimmed(plainText(text.text));
      if (!words.empty() && strokeTextShown(screen, text))
        spoken.strokeTexts.push_back({text.originX, text.topY, std::move(words)});
    }
  }
  return spoken;
}

std::string announcement(const SpokenState& before, const SpokenState& after,
                         std::string_view key) {
  std::string words;
  const std::vector<std::string> texts = newTexts(before, after);
  const int changed = cellsChanged(before.Tile, after.Tile);
  const bool moved = before.CurX != after.CurX || before.CurY != after.CurY;
  // Saved, under its name or a new one: the same tile, its changes no longer unsaved.
  const bool saved = before.unsaved && !after.unsaved && changed == 0;
  const bool anything =
      !texts.empty() || statusColour(before) != statusColour(after) || changed > 0 || moved ||
      saved || before.CurCol != after.CurCol || before.BackgroundCol != after.BackgroundCol ||
      before.TraceOn != after.TraceOn || before.FileName != after.FileName ||
      before.textMode != after.textMode || before.pictureHash != after.pictureHash;
  if (!anything) return {};
  const bool pickerLeft = statusColour(before) && !statusColour(after);
  const bool editorOpens = !showsStatusLine(before) && showsStatusLine(after);
  if (editorOpens || pickerLeft) add(words, "editor screen");
  // The command a key of the editor screen ran, which names the screen it opens.
  if (showsStatusLine(before) && !key.empty()) {
    if (const KeyBinding* row = bindingOf(key)) add(words, row->title);
  }
  if (saved) add(words, "saved " + after.fileName);
  if (before.FileName != after.FileName) add(words, "tile " + after.FileName);
  for (const std::string& text : texts) add(words, text);
  if (changed > 0)
    add(words, std::to_string(changed) + (changed == 1 ? " cell" : " cells") + " changed");
  // The colour picker sets the state only when it is left.
  const std::optional<int> pointedAt = statusColour(after);
  if (pointedAt && pointedAt != statusColour(before))
    add(words, "colour " + std::to_string(*pointedAt));
  if (before.TraceOn != after.TraceOn) add(words, after.TraceOn == 1 ? "trace on" : "trace off");
  // The editor screen, as it shows again, is told whole.
  if (before.CurCol != after.CurCol || editorOpens)
    add(words, "drawing colour " + number(after.CurCol));
  if (before.BackgroundCol != after.BackgroundCol || editorOpens)
    add(words, "background colour " + number(after.BackgroundCol));
  if (showsStatusLine(after) && (moved || changed > 0 || editorOpens)) {
    add(words, "cell " + number(after.CurX) + " " + number(after.CurY) + ", colour " +
                   number(after.cellColour));
  }
  // A key that only took a question or a message away leaves the editor screen.
  if (words.empty()) add(words, showsStatusLine(after) ? "editor screen" : "the screen changed");
  return words;
}

}  // namespace qw
