#include "screens/QuiltScreen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/Confirmation.h"
#include "editor/EditorScreen.h"
#include "editor/Keys.h"
#include "editor/PlacedTile.h"
#include "editor/PointerCommands.h"
#include "files/QuiltExportCommand.h"
#include "files/QuiltFile.h"
#include "files/QuiltFileCommands.h"
#include "files/QuiltRecovery.h"
#include "files/QuiltTiles.h"
#include "files/TileCommands.h"
#include "platform/FileNames.h"
#include "screens/QuiltChooser.h"

namespace qw {
namespace {

using namespace quiltLayout;

constexpr int kTileSize = TileGrid::kSize;
constexpr int kStatusColour = 15;
constexpr int kMessageColour = 14;
constexpr int kCursorColour = 15;
constexpr int kOutsideColour = 8;
constexpr std::size_t kStatusColumns = 39;  // the 40th would wrap onto the next row
constexpr int kViewRight = kViewColumns * kCellPixels - 1;
constexpr int kViewBottom = kViewRows * kCellPixels - 1;

int wrapped(int value, int size) {
  return ((value % size) + size) % size;
}

static_assert(kCellPixels == kTileSize);
// The view's pixels are kept as whole screen rows, so that a row of cells goes out in one copy;
// right of the cells they stay 0.
constexpr int kViewWidth = Screen::kWidth;
constexpr int kViewHeight = kViewRows * kCellPixels;
static_assert(kViewColumns * kCellPixels <= kViewWidth);

// Outside the quilt: dotted grey.
CellRows outsideRows() {
  CellRows rows{};
  for (int y = 0; y < kTileSize; ++y) {
    for (int x = 0; x < kTileSize; ++x)
      if ((x + y) % 4 == 0) rows[y][x] = kOutsideColour;
  }
  return rows;
}

// A missing tile's crossed box, as the chooser draws it too.
CellRows missingTileRows() {
  Screen scratch;
  drawMissingTileMark(scratch, 0, 0);
  CellRows rows{};
  for (int y = 0; y < kTileSize; ++y) {
    for (int x = 0; x < kTileSize; ++x)
      rows[y][x] = static_cast<std::uint8_t>(scratch.readPixel(x, y));
  }
  return rows;
}

constexpr std::array<std::string_view, 17> kHelpLines{
    "The quilt's keys",
    "",
    "arrows     move the cell cursor",
    "SPACE      put the current tile",
    "D          take the cell's tile",
    "BACKSPACE  empty the cell",
    "< , >      flip X, flip Y, rotate",
    "TAB        choose the current tile",
    "F4         the wrap view, on and off",
    "ENTER      open the cell's tile",
    "R          resize the quilt",
    "Ctrl+Z, Y  undo, redo",
    "S A L N    save, save as, load, new",
    "E          export .tmx .tsx .png .h",
    "ESC        back to the editor",
    "",
    "Press a key to return to the quilt.",
};

// F1: the keys above, until a key or a click.
void showQuiltHelp(Editor& editor) {
  Screen& screen = editor.screen();
  screen.clearScreen();
  screen.setTextColour(15);
  for (std::size_t line = 0; line < kHelpLines.size(); ++line) {
    screen.locateText(static_cast<int>(line) + 3, 2);
    screen.printText(kHelpLines[line], false);
  }
  editor.platform.readAnyKey();
  screen.clearScreen();
}

// Whether the input may have changed the quilt. The keys that only move the cursor or the view,
// choose the tile SPACE puts or show the help, and the pointer moving or its wheel, leave it as
// it was, and a large quilt is not compared with its saved copy and its last step for them.
bool mayChangeQuilt(const Input& input) {
  if (input.pointer)
    return input.pointer->kind != PointerEvent::Kind::Move &&
           input.pointer->kind != PointerEvent::Kind::Wheel;
  static const std::array<std::string, 8> kLookingKeys{
      keys::kUp, keys::kDown, keys::kLeft, keys::kRight,
      keys::kF4, keys::kF1,   "D",         std::string(1, keys::kTab)};
  const std::string key = keys::upperCased(input.key);
  return std::find(kLookingKeys.begin(), kLookingKeys.end(), key) == kLookingKeys.end();
}

// How a visit to the quilt ends.
enum class Leave { Stay, ToEditor };

class QuiltScreen {
 public:
  explicit QuiltScreen(Editor& editor) : editor_(editor), session_(*editor.quilt), tiles_(editor) {}

  void run();

 private:
  Quilt& quilt() { return session_.quilt; }
  QuiltCell& cursorCell() { return quilt().cellToChange(session_.cursorX, session_.cursorY); }

  // The screen columns and rows that show the cursor's cell: one of each, or with the wrap view
  // every copy's.
  struct CursorMarks {
    std::array<bool, kViewColumns> columns{};
    std::array<bool, kViewRows> rows{};
    bool at(int column, int row) const {
      return columns[static_cast<std::size_t>(column)] && rows[static_cast<std::size_t>(row)];
    }
  };

  void draw();
  CursorMarks cursorMarks() const;
  void composeCell(int column, int row, const CellRows& picture);
  void showRows(int first, int last, const CursorMarks& marks);
  void forgetShown();
  const CellRows& pictureAt(int column, int row);
  void drawStatus(bool whole);
  std::array<std::string, 2> statusTexts() const;
  bool statusStillShown(const std::array<std::string, 2>& texts, bool whole);
  std::string_view secondStatusRow(std::string_view second) const;
  std::string currentTileText() const;
  void keepCursorInView();

  Leave handleKey(const std::string& key);
  void handlePointer(const PointerEvent& event);
  void moveCursor(int dx, int dy);
  void putCurrentTile();
  bool haveCurrentTile();
  void takeCellTile();
  Leave openCellTile();
  void chooseTile();
  void stepCurrentTile(int steps);
  void resizeQuilt();
  std::optional<int> readSide(std::string_view prompt);
  // The quilt cell a screen cell of the view shows, if any.
  std::optional<std::pair<int, int>> quiltCellAt(layout::GridCell screenCell) const;
  void putAlongStroke(layout::GridCell to);
  void refreshTiles() {
    tiles_ = QuiltTiles(editor_);
    shownNames_.fill({});
    forgetShown();
  }

  // The tile a screen cell showed last, so that a name is looked up only when it changes.
  struct ShownName {
    bool known = false;
    std::string name;
    const PlacedTile* tile = nullptr;
  };

  Editor& editor_;
  QuiltSession& session_;
  QuiltTiles tiles_;
  std::string message_;
  bool unsaved_ = false;  // as the last input that may change the quilt left it
  std::array<ShownName, kViewColumns * kViewRows> shownNames_;
  // What the screen shows since the last draw, while nothing else drew on it: each cell's
  // picture and cursor, and the status line ('!' before a message).
  struct ShownCell {
    const CellRows* picture = nullptr;
    bool cursor = false;
    bool operator==(const ShownCell&) const = default;
  };
  std::optional<std::uint64_t> shownVersion_;
  std::array<ShownCell, kViewColumns * kViewRows> shownCells_;
  // What the pictures in shownCells_ were taken from: while it holds, they are current.
  struct PicturesSource {
    std::uint64_t quiltRevision = 0;
    int viewX = 0;
    int viewY = 0;
    bool wrapView = false;
    bool operator==(const PicturesSource&) const = default;
  };
  std::optional<PicturesSource> picturesSource_;
  // The cells' pixels as shownCells_ has them: a cell is composed here when it changes, and a
  // row of cells goes onto the screen in one copy.
  std::vector<std::uint8_t> view_ = std::vector<std::uint8_t>(kViewWidth * kViewHeight);
  std::array<std::string, 2> shownStatus_;
  std::vector<std::uint8_t> shownStatusPixels_;  // the status rows as drawn last
  const CellRows outsideRows_ = outsideRows();
  const CellRows missingRows_ = missingTileRows();
};

void QuiltScreen::keepCursorInView() {
  if (session_.wrapView) return;  // the wrap view follows the cursor as the keys move it
  const int maxX = std::max(0, quilt().width() - kViewColumns);
  const int maxY = std::max(0, quilt().height() - kViewRows);
  int& viewX = session_.viewX;
  int& viewY = session_.viewY;
  viewX = std::clamp(viewX, std::max(0, session_.cursorX - kViewColumns + 1), session_.cursorX);
  viewY = std::clamp(viewY, std::max(0, session_.cursorY - kViewRows + 1), session_.cursorY);
  viewX = std::clamp(viewX, 0, maxX);
  viewY = std::clamp(viewY, 0, maxY);
}

std::optional<std::pair<int, int>> QuiltScreen::quiltCellAt(layout::GridCell screenCell) const {
  if (screenCell.column < 0 || screenCell.row < 0 || screenCell.column >= kViewColumns ||
      screenCell.row >= kViewRows)
    return std::nullopt;
  int x = session_.viewX + screenCell.column;
  int y = session_.viewY + screenCell.row;
  if (session_.wrapView) {
    x = wrapped(x, session_.quilt.width());
    y = wrapped(y, session_.quilt.height());
  }
  if (!session_.quilt.contains(x, y)) return std::nullopt;
  return std::pair{x, y};
}

const CellRows& QuiltScreen::pictureAt(int column, int row) {
  static constexpr CellRows kEmptyRows{};
  int x = session_.viewX + column;
  int y = session_.viewY + row;
  if (session_.wrapView) {
    x = wrapped(x, quilt().width());
    y = wrapped(y, quilt().height());
  }
  if (!quilt().contains(x, y)) return outsideRows_;
  const QuiltCell& cell = quilt().cell(x, y);
  if (cell.empty()) return kEmptyRows;
  ShownName& shown = shownNames_[static_cast<std::size_t>(row * kViewColumns + column)];
  if (!shown.known || shown.name != cell.tile)
    shown = {true, cell.tile, tiles_.placedOf(cell.tile)};
  // A missing tile: a crossed box, the cell keeping its name.
  return shown.tile ? shown.tile->rows(cell.placement) : missingRows_;
}

// The screen's rows under the cells, where the status line is.
std::span<const std::uint8_t> statusPixels(const Screen& screen) {
  return screen.pixels().subspan(static_cast<std::size_t>(kViewHeight * Screen::kWidth));
}

std::string_view cut(std::string_view text) {
  return text.substr(0, kStatusColumns);
}

std::string fitted(std::string text) {
  text.resize(kStatusColumns, ' ');
  return text;
}

// The tile SPACE puts; the editor's own before it has a file in the folder.
std::string QuiltScreen::currentTileText() const {
  if (!session_.current.empty()) return "PUT " + session_.current.tile;
  if (!editor_.tileFolderPath().empty()) return "TAB CHOOSES A TILE";
  return "PUT " + editor_.state.FileName + ": SPACE SAVES IT";
}

// The status line's two rows as they read now ('!' before a message).
std::array<std::string, 2> QuiltScreen::statusTexts() const {
  const Quilt& shown = session_.quilt;
  std::string first = session_.fileName.empty() ? "UNTITLED" : session_.fileName;
  if (unsaved_) first += "*";
  first += " " + std::to_string(shown.width()) + "x" + std::to_string(shown.height());
  first +=
      " AT " + std::to_string(session_.cursorX + 1) + "," + std::to_string(session_.cursorY + 1);
  if (session_.wrapView) first += " WRAP";
  return {std::move(first), message_.empty() ? currentTileText() : "!" + message_};
}

// The same texts still there: unchanged since the last draw, or only drawn over elsewhere. The
// text cursor and colour are left as a draw would leave them.
bool QuiltScreen::statusStillShown(const std::array<std::string, 2>& texts, bool whole) {
  if (texts != shownStatus_) return false;
  if (!whole) return true;
  Screen& screen = editor_.screen();
  // std::equal: Emscripten's library has no std::ranges::equal.
  const std::span<const std::uint8_t> pixels = statusPixels(screen);
  if (!std::equal(pixels.begin(), pixels.end(), shownStatusPixels_.begin(),
                  shownStatusPixels_.end()))
    return false;
  screen.locateText(kStatusRow + 1, 1 + static_cast<int>(secondStatusRow(texts[1]).size()));
  screen.setTextColour(15);
  return true;
}

// The second row as printed: a message without its '!'.
std::string_view QuiltScreen::secondStatusRow(std::string_view second) const {
  return cut(message_.empty() ? second : message_);
}

void QuiltScreen::drawStatus(bool whole) {
  std::array<std::string, 2> texts = statusTexts();
  if (statusStillShown(texts, whole)) return;
  Screen& screen = editor_.screen();
  // Cleared in one go: the rows under the cells are whole rows of the screen.
  const std::span<std::uint8_t> statusRows =
      screen.pixelRowsToChange(kViewHeight, Screen::kHeight - kViewHeight);
  std::fill(statusRows.begin(), statusRows.end(), 0);
  screen.setTextColour(kStatusColour);
  screen.locateText(kStatusRow, 1);
  // On the cleared rows a text needs no blanks after it.
  screen.printText(cut(texts[0]), false);
  screen.setTextColour(message_.empty() ? kStatusColour : kMessageColour);
  screen.locateText(kStatusRow + 1, 1);
  screen.printText(secondStatusRow(texts[1]), false);
  screen.setTextColour(15);
  const std::span<const std::uint8_t> drawn = statusPixels(screen);
  shownStatusPixels_.assign(drawn.begin(), drawn.end());
  shownStatus_ = std::move(texts);
}

QuiltScreen::CursorMarks QuiltScreen::cursorMarks() const {
  const bool wrap = session_.wrapView;
  const int width = session_.quilt.width();
  const int height = session_.quilt.height();
  const int columnAt = session_.cursorX - session_.viewX;
  const int rowAt = session_.cursorY - session_.viewY;
  CursorMarks marks;
  const int columnStep = wrap ? width : kViewColumns;
  for (int column = wrap ? wrapped(columnAt, width) : columnAt;
       column >= 0 && column < kViewColumns; column += columnStep)
    marks.columns[static_cast<std::size_t>(column)] = true;
  const int rowStep = wrap ? height : kViewRows;
  for (int row = wrap ? wrapped(rowAt, height) : rowAt; row >= 0 && row < kViewRows; row += rowStep)
    marks.rows[static_cast<std::size_t>(row)] = true;
  return marks;
}

void QuiltScreen::composeCell(int column, int row, const CellRows& picture) {
  std::uint8_t* out =
      &view_[static_cast<std::size_t>(row * kCellPixels * kViewWidth + column * kCellPixels)];
  for (int y = 0; y < kTileSize; ++y, out += kViewWidth)
    std::memcpy(out, picture[static_cast<std::size_t>(y)].data(), kCellPixels);
}

// Rows of cells first .. last onto the screen in one copy, and the cursor on each copy of its
// cell there, dotted so the seams show.
void QuiltScreen::showRows(int first, int last, const CursorMarks& marks) {
  Screen& screen = editor_.screen();
  const std::span<std::uint8_t> rows =
      screen.pixelRowsToChange(first * kCellPixels, (last - first + 1) * kCellPixels);
  std::memcpy(rows.data(), &view_[static_cast<std::size_t>(first * kCellPixels * kViewWidth)],
              rows.size());
  for (int row = first; row <= last; ++row) {
    for (int column = 0; column < kViewColumns; ++column) {
      if (!marks.at(column, row)) continue;
      const int left = column * kCellPixels;
      const int top = row * kCellPixels;
      screen.drawBox(left, top, left + kTileSize - 1, top + kTileSize - 1, kCursorColour, 0xCCCC);
    }
  }
}

// Nothing composed is trusted any more: the tiles were read again, or a tile changed in place.
void QuiltScreen::forgetShown() {
  shownCells_.fill({});
  shownVersion_.reset();
  picturesSource_.reset();
}

// Only the rows of cells that changed, and the status line when it did, while the screen shows
// the last picture; every row after anything else drew on the screen.
void QuiltScreen::draw() {
  keepCursorInView();
  Screen& screen = editor_.screen();
  if (tiles_.followEditorTile()) forgetShown();
  const bool whole = shownVersion_ != screen.version();
  const CursorMarks marks = cursorMarks();
  const PicturesSource source{quilt().revision(), session_.viewX, session_.viewY,
                              session_.wrapView};
  const bool picturesCurrent = picturesSource_ == source;
  std::optional<int> changedFrom;  // the first of the changed rows of cells above this one
  for (int row = 0; row < kViewRows; ++row) {
    bool changed = whole;
    for (int column = 0; column < kViewColumns; ++column) {
      ShownCell& shown = shownCells_[static_cast<std::size_t>(row * kViewColumns + column)];
      const CellRows* picture = picturesCurrent ? shown.picture : &pictureAt(column, row);
      const ShownCell now{picture, marks.at(column, row)};
      if (now.picture != shown.picture) composeCell(column, row, *now.picture);
      changed = changed || !(now == shown);
      shown = now;
    }
    if (changed && !changedFrom) changedFrom = row;
    if (!changed && changedFrom)
      showRows(*std::exchange(changedFrom, std::nullopt), row - 1, marks);
  }
  if (changedFrom) showRows(*changedFrom, kViewRows - 1, marks);
  picturesSource_ = source;
  drawStatus(whole);
  shownVersion_ = screen.version();
}

void QuiltScreen::moveCursor(int dx, int dy) {
  int& x = session_.cursorX;
  int& y = session_.cursorY;
  if (session_.wrapView) {
    x = wrapped(x + dx, quilt().width());
    y = wrapped(y + dy, quilt().height());
    session_.viewX = x - kViewColumns / 2;
    session_.viewY = y - kViewRows / 2;
    return;
  }
  x = std::clamp(x + dx, 0, quilt().width() - 1);
  y = std::clamp(y + dy, 0, quilt().height() - 1);
}

// The editor's own tile has a file before any cell names it: an untitled one is named and saved
// as A does, a named one whose file is not there yet is saved as S does.
bool QuiltScreen::haveCurrentTile() {
  if (!session_.current.empty()) return true;
  if (!editor_.tileFolderPath().empty()) {
    message_ = "TAB CHOOSES A TILE";
    return false;
  }
  saveCommand(editor_);
  editor_.screen().clearScreen();
  refreshTiles();
  if (!tiles_.editorTileName()) {
    message_ = "THE TILE HAS NO FILE YET";
    return false;
  }
  session_.current = {*tiles_.editorTileName(), {}};
  return true;
}

// A missing or unreadable tile (one D took from a placeholder) is put nowhere else.
void QuiltScreen::putCurrentTile() {
  if (!haveCurrentTile()) return;
  if (tiles_.tileOf(session_.current.tile) == nullptr) {
    message_ = "MISSING: " + session_.current.tile;
    return;
  }
  cursorCell() = session_.current;
}

void QuiltScreen::takeCellTile() {
  if (!cursorCell().empty()) session_.current = cursorCell();
}

Leave QuiltScreen::openCellTile() {
  const QuiltCell& cell = cursorCell();
  if (cell.empty()) return Leave::Stay;
  if (tiles_.tileOf(cell.tile) == nullptr) {
    message_ = "MISSING: " + cell.tile;
    return Leave::Stay;
  }
  const bool editorsOwn =
      tiles_.editorTileName() && sameNameIgnoringCase(*tiles_.editorTileName(), cell.tile);
  if (editorsOwn) return Leave::ToEditor;
  if (editor_.tileHasUnsavedChanges() && !awaitConfirmation(editor_)) return Leave::Stay;
  loadFolderTile(editor_, cell.tile);
  return Leave::ToEditor;
}

void QuiltScreen::chooseTile() {
  const std::vector<std::string> names = folderTileNames(editor_);
  if (names.empty()) {
    message_ = "NO TILES IN THIS FOLDER";
    return;
  }
  if (const auto chosen = chooseQuiltTile(editor_, tiles_, names, session_.current.tile))
    session_.current = {*chosen, {}};
  editor_.screen().clearScreen();
}

void QuiltScreen::stepCurrentTile(int steps) {
  const std::vector<std::string> names = folderTileNames(editor_);
  if (names.empty()) return;
  const auto count = static_cast<int>(names.size());
  const auto found = std::find_if(names.begin(), names.end(), [this](const std::string& name) {
    return sameNameIgnoringCase(name, session_.current.tile);
  });
  // From no tile, a step up is the first and a step down the last.
  int index = found == names.end() ? (steps > 0 ? -1 : 0) : static_cast<int>(found - names.begin());
  index = wrapped(index + steps, count);
  session_.current = {names[static_cast<std::size_t>(index)], {}};
}

std::optional<int> QuiltScreen::readSide(std::string_view prompt) {
  Screen& screen = editor_.screen();
  std::string digits;
  for (;;) {
    screen.setTextColour(kMessageColour);
    screen.locateText(kStatusRow + 1, 1);
    screen.printText(fitted(std::string(prompt) + digits + "_"), false);
    screen.setTextColour(15);
    const std::string key = editor_.platform.readKey();
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9' && digits.size() < 3) digits += key;
    if (key == std::string(1, keys::kBackspace) && !digits.empty()) digits.pop_back();
    if (key == std::string(1, keys::kEscape)) return std::nullopt;
    if (key == std::string(1, keys::kEnter) && !digits.empty()) return std::stoi(digits);
  }
}

void QuiltScreen::resizeQuilt() {
  const std::string range = "(1-" + std::to_string(Quilt::kMaxSide) + "): ";
  const std::optional<int> width = readSide("WIDTH " + range);
  if (!width) return;
  const std::optional<int> height = readSide("HEIGHT " + range);
  if (!height) return;
  if (*width < 1 || *height < 1 || *width > Quilt::kMaxSide || *height > Quilt::kMaxSide) {
    message_ = "A SIDE IS 1 TO " + std::to_string(Quilt::kMaxSide);
    return;
  }
  quilt().resize(*width, *height);
  session_.cursorX = std::min(session_.cursorX, *width - 1);
  session_.cursorY = std::min(session_.cursorY, *height - 1);
}

Leave QuiltScreen::handleKey(const std::string& key) {
  const std::string enter(1, keys::kEnter);
  const std::string escape(1, keys::kEscape);
  QuiltCell& cell = cursorCell();
  if (key == keys::kUp) moveCursor(0, -1);
  if (key == keys::kDown) moveCursor(0, 1);
  if (key == keys::kLeft) moveCursor(-1, 0);
  if (key == keys::kRight) moveCursor(1, 0);
  if (key == " ") putCurrentTile();
  if (key == "D") takeCellTile();
  if (key == std::string(1, keys::kBackspace)) cell = {};
  if (!cell.empty() && key == "<") cell.placement.flipX();
  if (!cell.empty() && key == ",") cell.placement.flipY();
  if (!cell.empty() && key == ">") cell.placement.turnClockwise();
  if (key == std::string(1, keys::kTab)) chooseTile();
  if (key == keys::kF4) {
    session_.wrapView = !session_.wrapView;
    if (session_.wrapView) moveCursor(0, 0);
  }
  if (key == "R") resizeQuilt();
  if (key == keys::kF1) showQuiltHelp(editor_);
  if (key == keys::kUndo && !session_.history.undo(quilt())) message_ = "NOTHING TO UNDO";
  if (key == keys::kRedo && !session_.history.redo(quilt())) message_ = "NOTHING TO REDO";
  if (key == "S") saveQuiltCommand(editor_);
  if (key == "A") saveQuiltAsDialog(editor_);
  if (key == "L" && !loadQuiltCommand(editor_)) message_ = "NO QUILTS IN THIS FOLDER";
  if (key == "N") newQuiltCommand(editor_);
  if (key == "E") message_ = exportQuiltCommand(editor_);
  if (key == "S" || key == "A" || key == "L" || key == "N") refreshTiles();
  // Undo, a resize or a load may have left the cursor outside.
  session_.cursorX = std::min(session_.cursorX, quilt().width() - 1);
  session_.cursorY = std::min(session_.cursorY, quilt().height() - 1);
  if (key == enter) return openCellTile();
  if (key == escape || key == keys::kQuilt) return Leave::ToEditor;
  return Leave::Stay;
}

void QuiltScreen::putAlongStroke(layout::GridCell to) {
  for (const layout::GridCell screenCell : cellsAfter(*session_.stroke, to)) {
    if (const auto cell = quiltCellAt(screenCell)) {
      session_.cursorX = cell->first;
      session_.cursorY = cell->second;
      putCurrentTile();
    }
  }
  session_.stroke = to;
}

void QuiltScreen::handlePointer(const PointerEvent& event) {
  const layout::GridCell screenCell{event.x / kCellPixels, event.y / kCellPixels};
  const bool left = event.button == PointerButton::Left;
  switch (event.kind) {
    case PointerEvent::Kind::Press:
      if (const auto cell = quiltCellAt(screenCell)) {
        session_.cursorX = cell->first;
        session_.cursorY = cell->second;
        if (left) {
          putCurrentTile();
          session_.stroke = screenCell;
        } else {
          takeCellTile();
        }
      }
      break;
    case PointerEvent::Kind::Move:
      if (left && session_.stroke) putAlongStroke(screenCell);
      break;
    case PointerEvent::Kind::Release:
      if (left && session_.stroke) putAlongStroke(screenCell);
      if (left) session_.stroke.reset();
      break;
    case PointerEvent::Kind::Wheel:
      stepCurrentTile(event.wheelSteps);
      break;
  }
}

void QuiltScreen::run() {
  Screen& screen = editor_.screen();
  screen.clearScreen();
  session_.current = {tiles_.editorTileName().value_or(std::string()), {}};
  session_.stroke.reset();
  unsaved_ = session_.hasUnsavedChanges();
  for (;;) {
    draw();
    editor_.platform.setCrosshairAreas({{0, 0, kViewRight, kViewBottom}});
    editor_.platform.waitInput();
    const Input input = editor_.platform.pollInput();
    if (input.empty()) continue;
    Leave leave = Leave::Stay;
    if (input.pointer) {
      handlePointer(*input.pointer);
    } else {
      message_.clear();
      leave = handleKey(keys::upperCased(input.key));
    }
    // Each key that changed the quilt is a step; a drag is one when its button is let go.
    if (!session_.stroke && mayChangeQuilt(input)) {
      session_.history.record(quilt());
      keepQuiltRecord(editor_);
      unsaved_ = session_.hasUnsavedChanges();
    }
    if (leave == Leave::ToEditor) break;
  }
  editor_.platform.setCrosshairAreas({});
  screen.clearScreen();
}

}  // namespace

void quiltCommand(Editor& editor) {
  if (!editor.quilt) {
    editor.quilt.emplace();
    offerQuiltRecovery(editor);
  }
  QuiltScreen(editor).run();
  editor.state.LastKey = keys::upperCased(keys::kQuilt);
  redrawEditor(editor);
}

void openQuiltFromCommandLine(Editor& editor, std::string_view name) {
  if (!editor.quilt) editor.quilt.emplace();
  if (name.find_first_of("/\\") != std::string_view::npos) {
    Screen& screen = editor.screen();
    screen.setTextMode();
    editor.platform.beep();
    screen.printText("A quilt opens from the editor's own folder:", true);
    screen.printText(std::string(name) + " is in another one.", true);
    screen.printText("", true);
    screen.printText("Press a key to go on to the editor.", true);
    editor.platform.readKeyChar();
    screen.setGraphicsMode();
    redrawEditor(editor);
    return;
  }
  if (!openQuiltFile(editor, name)) {
    redrawEditor(editor);
    return;
  }
  quiltCommand(editor);
}

}  // namespace qw
