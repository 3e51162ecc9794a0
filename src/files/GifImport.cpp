#include "files/GifImport.h"

#include <array>
#include <string>
#include <string_view>

#include "editor/EditorScreen.h"
#include "editor/Keys.h"
#include "files/FilePicker.h"
#include "files/GifReader.h"
#include "platform/Numbers.h"
#include "platform/VectorFont.h"

namespace qw {
namespace {

constexpr std::string_view kPattern = "*.gif";
constexpr std::string_view kTitle = "IMPORT FILE:?";
constexpr int kTitleColumn = 12;
constexpr std::array<std::string_view, 3> kPaletteWarning{
    "Since this editor uses QB's default",
    "palette,gifs without a qb color",
    "    scheme will color shift.",
};
constexpr std::array<std::string_view, 3> kProblemMessage{
    "There is a problem with the Gif",
    "you are trying to load.  It must",
    "be 320*200*256 in 87a format.",
};
constexpr std::string_view kSnapshotFile = "bsvtemp.tmp";

constexpr int kBoxSpan = TileGrid::kSize - 1;
constexpr float kLastBoxX = Screen::kWidth - TileGrid::kSize;   // 305
constexpr float kLastBoxY = Screen::kHeight - TileGrid::kSize;  // 185
constexpr float kMaxStep = 14;
constexpr float kMinStep = 1;
constexpr int kBoxColour = 30;
constexpr int kDotsColour = 4;
constexpr int kInfoColour = 15;
constexpr int kInfoColourOnWhite = 24;  // the line would vanish on a white picture
constexpr int kWhite = 15;
constexpr int kProbeX = 0;
constexpr int kProbeY = 185;
constexpr int kInfoTop = 190;
constexpr int kInfoAdvance = 7;
constexpr int kDotsTop = 180;
constexpr int kDotsAdvance = 3;
constexpr int kTextColour = 15;

// The box and its step while the piece is chosen.
struct Selection {
  float& x;
  float& y;
  float step = kMinStep;
  int infoColour = kInfoColour;
};

std::string coordinateLine(const Selection& box) {
  return "X:" + formatNumber(box.x) + " Y:" + formatNumber(box.y) +
         " -- X:" + formatNumber(box.x + kBoxSpan) + " Y:" + formatNumber(box.y + kBoxSpan);
}

// A change that would leave the allowed range is taken back whole.
void moveWithin(float& value, float change, float lowest, float highest) {
  value += change;
  if (value < lowest || value > highest) value -= change;
}

void actOnKey(Selection& box, const std::string& key) {
  if (key == keys::kUp) moveWithin(box.y, -box.step, 0, kLastBoxY);
  if (key == keys::kDown) moveWithin(box.y, box.step, 0, kLastBoxY);
  if (key == keys::kLeft) moveWithin(box.x, -box.step, 0, kLastBoxX);
  if (key == keys::kRight) moveWithin(box.x, box.step, 0, kLastBoxX);
  if (key == "=") moveWithin(box.step, 1, kMinStep, kMaxStep);
  if (key == "-") moveWithin(box.step, -1, kMinStep, kMaxStep);
}

void drawSelectionText(Screen& screen, Selection& box) {
  if (screen.readPixel(kProbeX, kProbeY) == kWhite) box.infoColour = kInfoColourOnWhite;
  drawText(screen, coordinateLine(box), 0, kInfoTop, box.infoColour, kInfoAdvance);
  drawText(screen, std::string(static_cast<std::size_t>(toInt(box.step)), '.'), 0, kDotsTop,
           kDotsColour, kDotsAdvance);
}

// The loop does not wait: while no key comes the box is drawn, and each key wipes the
// picture clean from the snapshot before the next pass draws the box at its new place.
void chooseBox(Editor& editor, Selection& box) {
  Screen& screen = editor.screen();
  const std::string enter(1, keys::kEnter);
  for (;;) {
    const std::string key = editor.platform.pollKey();
    drawSelectionText(screen, box);
    if (key.empty()) {
      const int x = toInt(box.x);
      const int y = toInt(box.y);
      screen.drawBox(x, y, x + kBoxSpan, y + kBoxSpan, kBoxColour);
    }
    actOnKey(box, key);
    if (!key.empty()) editor.platform.loadScreen(kSnapshotFile);
    if (key == enter) return;
  }
}

void takeTile(Editor& editor) {
  const int left = toInt(editor.state.ImportX);
  const int top = toInt(editor.state.ImportY);
  for (int y = 0; y < TileGrid::kSize; ++y) {
    for (int x = 0; x < TileGrid::kSize; ++x) {
      editor.state.Tile(x, y) = static_cast<float>(editor.screen().readPixel(left + x, top + y));
    }
  }
}

void reportProblem(Editor& editor) {
  Screen& screen = editor.screen();
  editor.state.GifFailed = 0;
  screen.clearScreen();
  for (std::string_view line : kProblemMessage) screen.printText(line, true);
  editor.platform.readKey();
}

void importPicture(Editor& editor, const std::string& name) {
  Screen& screen = editor.screen();
  Platform& platform = editor.platform;
  screen.setTextColour(kTextColour);
  if (!readGif(screen, platform.files, name)) editor.state.GifFailed = 1;
  screen.resetPalette();  // tiles live in the default palette
  if (editor.state.GifFailed == 1) {
    reportProblem(editor);
    return;
  }
  platform.saveScreen(kSnapshotFile);
  screen.clearScreen();
  platform.loadScreen(kSnapshotFile);
  Selection box{editor.state.ImportX, editor.state.ImportY};
  chooseBox(editor, box);
  platform.loadScreen(kSnapshotFile);
  takeTile(editor);
  platform.files.deleteFile(kSnapshotFile);
  screen.clearScreen();
  editor.state.FileName = name.substr(0, name.find('.'));
}

}  // namespace

void importGifCommand(Editor& editor) {
  Screen& screen = editor.screen();
  screen.clearScreen();
  const PickedFile picked =
      pickFile(editor.platform, kPattern, kTitle, kTitleColumn, kPaletteWarning);
  if (picked.outcome == PickedFile::Outcome::Chosen) importPicture(editor, picked.name);
  editor.files().closeAllFiles();
  screen.clearScreen();
  redrawEditor(editor);
}

}  // namespace qw
