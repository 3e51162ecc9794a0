#include "files/PieceChooser.h"

#include <algorithm>
#include <string>

#include "editor/Keys.h"
#include "platform/Numbers.h"
#include "platform/VectorFont.h"

namespace qw {
namespace {

// How the chooser draws on the picture: the box around the piece, the dots of its step, and the
// info line, shown in another colour where the picture is white under the probe.
constexpr int kBoxSpan = TileGrid::kSize - 1;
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
constexpr int kMarkX = 270;  // right of the widest step's dots
constexpr float kMaxStep = 14;
constexpr float kMinStep = 1;

constexpr PictureWindow kScreenWindow{0, 0, Screen::kWidth, Screen::kHeight};

// The box on the picture, its step and the colour of its coordinates.
struct Box {
  float& x;
  float& y;
  float lastX;
  float lastY;
  float step = kMinStep;
  int infoColour = kInfoColour;
};

std::string coordinateLine(const Box& box) {
  return "X:" + formatNumber(box.x) + " Y:" + formatNumber(box.y) +
         " -- X:" + formatNumber(box.x + kBoxSpan) + " Y:" + formatNumber(box.y + kBoxSpan);
}

// A change that would leave the allowed range is taken back whole.
void moveWithin(float& value, float change, float lowest, float highest) {
  value += change;
  if (value < lowest || value > highest) value -= change;
}

enum class Choice { kMoving, kTaken, kCancelled, kRecoloured };

Choice actOnKey(Box& box, const std::string& key, PiecePicture& picture, ChooserPace pace) {
  if (key == keys::kUp) moveWithin(box.y, -box.step, 0, box.lastY);
  if (key == keys::kDown) moveWithin(box.y, box.step, 0, box.lastY);
  if (key == keys::kLeft) moveWithin(box.x, -box.step, 0, box.lastX);
  if (key == keys::kRight) moveWithin(box.x, box.step, 0, box.lastX);
  if (key == "=") moveWithin(box.step, 1, kMinStep, kMaxStep);
  if (key == "-") moveWithin(box.step, -1, kMinStep, kMaxStep);
  if (key == std::string(1, keys::kEnter)) return Choice::kTaken;
  if (pace == ChooserPace::kEachKey && key == std::string(1, keys::kEscape))
    return Choice::kCancelled;
  return picture.ownKey(key) ? Choice::kRecoloured : Choice::kMoving;
}

void drawMarks(Screen& screen, Box& box, std::string_view mark) {
  if (screen.readPixel(kProbeX, kProbeY) == kWhite) box.infoColour = kInfoColourOnWhite;
  drawText(screen, coordinateLine(box), 0, kInfoTop, box.infoColour, kInfoAdvance);
  drawText(screen, std::string(static_cast<std::size_t>(toInt(box.step)), '.'), 0, kDotsTop,
           kDotsColour, kDotsAdvance);
  if (!mark.empty()) drawText(screen, mark, kMarkX, kDotsTop, kDotsColour, kInfoAdvance);
}

void drawBox(Screen& screen, const Box& box, const PictureWindow& shown) {
  const int x = toInt(box.x) - shown.left;
  const int y = toInt(box.y) - shown.top;
  screen.drawBox(x, y, x + kBoxSpan, y + kBoxSpan, kBoxColour);
}

// Where the view starts along one side so that the box is on it: unchanged while it is, else
// centred on the box, within the picture.
int viewStart(int start, int box, int viewSize, int pictureSize) {
  if (box >= start && box + TileGrid::kSize <= start + viewSize) return start;
  const int centred = box + TileGrid::kSize / 2 - viewSize / 2;
  return std::clamp(centred, 0, std::max(0, pictureSize - viewSize));
}

// The view that holds the box, shown afresh when it moved or its colours changed.
bool followBox(PiecePicture& picture, const Box& box, bool recoloured, PictureWindow& shown,
               std::vector<std::uint8_t>& pixels) {
  const PictureWindow wanted{viewStart(shown.left, toInt(box.x), shown.width, picture.width()),
                             viewStart(shown.top, toInt(box.y), shown.height, picture.height()),
                             shown.width, shown.height};
  if (wanted.left == shown.left && wanted.top == shown.top && !recoloured) return true;
  if (!picture.show(wanted, pixels)) return false;
  shown = wanted;
  return true;
}

void takePiece(Editor& editor, const PiecePicture& picture, const Box& box) {
  const int left = toInt(box.x);
  const int top = toInt(box.y);
  for (int y = 0; y < TileGrid::kSize; ++y) {
    for (int x = 0; x < TileGrid::kSize; ++x)
      editor.state.Tile(x, y) = static_cast<float>(picture.at(left + x, top + y));
  }
}

}  // namespace

// Each key wipes the box and the text off the picture, shown again from its pixels. Polling,
// the next pass without a key draws them at the new place; waiting, they are drawn before it.
bool choosePiece(Editor& editor, PiecePicture& picture, float& x, float& y, ChooserPace pace) {
  Screen& screen = editor.screen();
  Box box{x, y, static_cast<float>(std::max(0, picture.width() - TileGrid::kSize)),
          static_cast<float>(std::max(0, picture.height() - TileGrid::kSize))};
  const bool waits = pace == ChooserPace::kEachKey;
  PictureWindow shown = kScreenWindow;
  std::vector<std::uint8_t> pixels;
  if (!picture.show(shown, pixels)) return false;
  screen.setPixels(pixels);
  for (;;) {
    if (waits) {
      drawMarks(screen, box, picture.mark());
      drawBox(screen, box, shown);
      editor.platform.waitKey();
    }
    const std::string key = editor.platform.pollKey();
    if (!waits) {
      drawMarks(screen, box, picture.mark());
      if (key.empty()) drawBox(screen, box, shown);
    }
    const Choice choice = actOnKey(box, key, picture, pace);
    if (choice == Choice::kCancelled) return false;
    if (choice != Choice::kTaken &&
        !followBox(picture, box, choice == Choice::kRecoloured, shown, pixels))
      return false;
    if (waits || !key.empty()) screen.setPixels(pixels);
    if (choice == Choice::kTaken) {
      takePiece(editor, picture, box);
      return true;
    }
  }
}

}  // namespace qw
