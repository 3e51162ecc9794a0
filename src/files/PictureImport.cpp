/*
 * Lets the user pick a picture from the current folder, move a tile-sized box over it and copy
 * what lies under the box into the editor's tile. Picking leads to decoding the first screenful,
 * then to a loop that draws, waits for a key and scrolls, decoding further only when the view
 * moves or the colour mapping changes. The tile is written only when a piece is taken, so
 * cancelling, stopping a decode or meeting a bad picture leaves it as it was. The editor's screen
 * is redrawn after any of these outcomes.
 */
#include "files/PictureImport.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditorScreen.h"
#include "editor/Keys.h"
#include "files/DecodeWatch.h"
#include "files/FilePicker.h"
#include "files/PictureView.h"
#include "files/PieceChooserLayout.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "platform/TerminalText.h"
#include "platform/VectorFont.h"

namespace qw {
namespace {

using namespace chooser;

constexpr std::array<std::string_view, 3> kPatterns{"*.png", "*.gif", "*.bmp"};
constexpr std::string_view kTitle = "IMPORT PICTURE:?";
constexpr int kTitleColumn = 12;
constexpr std::array<std::string_view, 4> kMappingNote{
    "Colours become the nearest ones of",
    "the default palette, unless the",
    "picture already uses it.",
    "D in the chooser dithers them.",
};

constexpr PictureWindow kScreenWindow{0, 0, Screen::kWidth, Screen::kHeight};
constexpr int kDitherMarkX = 270;  // right of the widest step's dots
constexpr int kMaxStep = 14;
constexpr int kMinStep = 1;

// Every picture of the folder, in the listing's order.
std::vector<std::string> listPictures(Files& files) {
  std::vector<std::string> names;
  for (std::string_view pattern : kPatterns) {
    const std::vector<std::string> found = files.listFiles(pattern);
    names.insert(names.end(), found.begin(), found.end());
  }
  // Each pattern is listed on its own, so without this sort the names would stay grouped by type.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return nameLess(a, b); });
  return names;
}

std::string problemText(const PictureResult& result) {
  switch (result.outcome) {
    case PictureOutcome::kNotRecognised:
      return "It is not a PNG, GIF or BMP picture.";
    case PictureOutcome::kTooLarge:
      return "It is larger than " + std::to_string(kMaxPictureSide) + " pixels a side.";
    case PictureOutcome::kUnsupported:
      return "It is " + result.problem + ", which cannot be read.";
    // Callers come here only when the outcome is not kDecoded, so whatever the cases above leave
    // is reported as damage.
    default:
      return "It is damaged: " + result.problem + ".";
  }
}

// In the failure report's manner: the text screen, the bell, the lines also on standard
// error; then a key goes back to the editor.
void reportBadPicture(Editor& editor, const std::string& name, const PictureResult& result) {
  Screen& screen = editor.screen();
  screen.setTextMode();
  editor.platform.beep();
  const std::string problem = problemText(result);
  screen.printText("The picture " + name + " cannot be imported.", true);
  screen.printText(problem, true);
  screen.printText("", true);
  screen.printText("Press a key to return to the editor.", true);
  writeErrorLine(standardError(), "quiltworks: importing " + name + ": " + problem);
  // The wait comes before the return to graphics mode, so that the report stays up until it has
  // been read.
  editor.platform.readKeyChar();
  screen.setGraphicsMode();
}

// The box on the picture, its step and the colour of its coordinates.
struct Chooser {
  int boxX = 0;
  int boxY = 0;
  int step = kMinStep;
  int infoColour = kInfoColour;
  // The highest position the box may take on each axis; choosePiece sets both from the picture's
  // size.
  int lastBoxX = 0;
  int lastBoxY = 0;
  Mapping mapping = Mapping::kNearest;
};

// A change that would leave the allowed range is taken back whole.
void moveWithin(int& value, int change, int lowest, int highest) {
  // The value is not pulled to the limit: with the box at 5 and a step of 10, Left leaves it at 5,
  // and a smaller step is needed to reach 0.
  value += change;
  if (value < lowest || value > highest) value -= change;
}

enum class Choice { kMoving, kTaken, kCancelled, kRemapped };

// Changes only the chooser's own values; choosePiece carries out what the returned choice asks
// for. A key with no meaning here, or one that merely moves the box or alters the step, gives
// kMoving.
Choice actOnKey(Chooser& chooser, const std::string& key) {
  if (key == keys::kUp) moveWithin(chooser.boxY, -chooser.step, 0, chooser.lastBoxY);
  if (key == keys::kDown) moveWithin(chooser.boxY, chooser.step, 0, chooser.lastBoxY);
  if (key == keys::kLeft) moveWithin(chooser.boxX, -chooser.step, 0, chooser.lastBoxX);
  if (key == keys::kRight) moveWithin(chooser.boxX, chooser.step, 0, chooser.lastBoxX);
  if (key == "=") moveWithin(chooser.step, 1, kMinStep, kMaxStep);
  if (key == "-") moveWithin(chooser.step, -1, kMinStep, kMaxStep);
  if (key == std::string(1, keys::kEnter)) return Choice::kTaken;
  if (key == std::string(1, keys::kEscape)) return Choice::kCancelled;
  if (key == "d" || key == "D") {
    // Only the wish is recorded here; the pixels change once the source has been told of the new
    // mapping.
    chooser.mapping = chooser.mapping == Mapping::kNearest ? Mapping::kOrdered : Mapping::kNearest;
    return Choice::kRemapped;
  }
  return Choice::kMoving;
}

std::string coordinateLine(const Chooser& chooser) {
  return "X:" + formatNumber(chooser.boxX) + " Y:" + formatNumber(chooser.boxY) +
         " -- X:" + formatNumber(chooser.boxX + kBoxSpan) +
         " Y:" + formatNumber(chooser.boxY + kBoxSpan);
}

void drawChooser(Screen& screen, Chooser& chooser, const PictureWindow& view) {
  // The probe is read before the chooser draws anything, so it sees the picture itself and not the
  // text.
  if (screen.readPixel(kProbeX, kProbeY) == kWhite) chooser.infoColour = kInfoColourOnWhite;
  drawText(screen, coordinateLine(chooser), 0, kInfoTop, chooser.infoColour, kInfoAdvance);
  // The step is shown as that many dots, so a step of 3 reads "...".
  drawText(screen, std::string(static_cast<std::size_t>(chooser.step), '.'), 0, kDotsTop,
           kDotsColour, kDotsAdvance);
  if (chooser.mapping == Mapping::kOrdered)
    drawText(screen, "DITHER", kDitherMarkX, kDotsTop, kDotsColour, kInfoAdvance);
  // The box is kept in picture coordinates; subtracting the view's start gives its place on the
  // screen.
  const int x = chooser.boxX - view.left;
  const int y = chooser.boxY - view.top;
  screen.drawBox(x, y, x + kBoxSpan, y + kBoxSpan, kBoxColour);
}

// Where the view starts along one side so that the box is on it: unchanged while it is, else
// centred on the box, within the picture.
int viewStart(int start, int box, int viewSize, int pictureSize) {
  // The whole box has to fit, not just its corner. Were kSize 20 and viewSize 320, a box at 310
  // with start 0 would end at 330 and force a new start of 310 + 10 - 160 = 160.
  if (box >= start && box + TileGrid::kSize <= start + viewSize) return start;
  const int centred = box + TileGrid::kSize / 2 - viewSize / 2;
  // The inner max keeps the upper limit from going negative when the picture is smaller than the
  // view, as clamp needs its limits in order; the start is then 0.
  return std::clamp(centred, 0, std::max(0, pictureSize - viewSize));
}

void takePiece(Editor& editor, const PictureSource& source, const Chooser& chooser) {
  for (int y = 0; y < TileGrid::kSize; ++y) {
    for (int x = 0; x < TileGrid::kSize; ++x) {
      editor.state.Tile(x, y) = static_cast<float>(source.at(chooser.boxX + x, chooser.boxY + y));
    }
  }
}

// Moves the box with the keys over the window shown, which scrolls with it; the source decodes
// what a move brings that it does not hold. Whether a piece was taken.
bool choosePiece(Editor& editor, const std::string& name, PictureSource& source) {
  Screen& screen = editor.screen();
  Chooser chooser;
  // A picture no wider or higher than a tile gives 0 here, which pins the box to the edge on that
  // axis.
  chooser.lastBoxX = std::max(0, source.pictureWidth() - TileGrid::kSize);
  chooser.lastBoxY = std::max(0, source.pictureHeight() - TileGrid::kSize);
  PictureWindow shown = kScreenWindow;
  std::vector<std::uint8_t> pixels;
  // Relies on importPicture having prepared this same window already.
  source.copyWindow(shown, pixels);
  for (;;) {
    // The stored pixels are put back each round, which wipes the previous box, text and dots
    // before the new ones are drawn.
    screen.setPixels(pixels);
    drawChooser(screen, chooser, shown);
    editor.platform.waitKey();
    const Choice choice = actOnKey(chooser, editor.platform.pollKey());
    if (choice == Choice::kTaken) {
      takePiece(editor, source, chooser);
      return true;
    }
    if (choice == Choice::kCancelled) return false;
    // The mapping must be set before the window is prepared and copied again below, or the copy
    // would keep the old colours.
    if (choice == Choice::kRemapped) source.mapWith(chooser.mapping);
    const PictureWindow wanted{
        viewStart(shown.left, chooser.boxX, shown.width, source.pictureWidth()),
        viewStart(shown.top, chooser.boxY, shown.height, source.pictureHeight()), shown.width,
        shown.height};
    // When the view stays put the pixels at hand still serve, and only the box needs redrawing. A
    // new mapping makes them stale even without a scroll.
    if (wanted.left == shown.left && wanted.top == shown.top && choice != Choice::kRemapped)
      continue;
    if (const PictureResult result = source.prepare(wanted, DecodeWatch(editor, name));
        result.outcome != PictureOutcome::kDecoded) {
      reportBadPicture(editor, name, result);
      return false;
    }
    // The view moves on only after its pixels were prepared, so the box, the view and the copied
    // pixels always agree when the loop draws.
    shown = wanted;
    source.copyWindow(shown, pixels);
  }
}

void importPicture(Editor& editor, const std::string& name) {
  PictureSource source(editor.files(), name);
  try {
    if (const PictureResult result = source.prepare(kScreenWindow, DecodeWatch(editor, name));
        result.outcome != PictureOutcome::kDecoded) {
      reportBadPicture(editor, name, result);
      return;
    }
    editor.screen().clearScreen();
    // False covers both a cancelled choice and a picture found bad while scrolling, which has
    // already been reported.
    if (!choosePiece(editor, name, source)) return;
  } catch (const DecodeStopped&) {
    // Either prepare can end here, the first one or one made while scrolling. Both run before
    // takePiece.
    return;  // as Esc in the chooser: the tile stays as it was
  }
  // The tile takes the picture's name up to its first dot: "brick.png" becomes "brick".
  editor.state.FileName = name.substr(0, name.find('.'));
  editor.tileOrigin = {};  // the picture is a file of the current folder, and so is its tile
  editor.tileFileReplaced();
}

}  // namespace

void importPictureCommand(Editor& editor) {
  Screen& screen = editor.screen();
  screen.clearScreen();
  const PickedFile picked = pickListedFile(editor.platform, listPictures(editor.files()), kTitle,
                                           kTitleColumn, kMappingNote);
  if (picked.outcome == PickedFile::Outcome::Chosen) importPicture(editor, picked.name);
  // Runs whether or not a file was chosen, since the picker and the chooser have both drawn over
  // the editor.
  screen.clearScreen();
  redrawEditor(editor);
}

}  // namespace qw
