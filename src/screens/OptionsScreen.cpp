/*
 * Shows the three cut and paste options and changes them in the editor's state as the keys are
 * pressed, so there is nothing to confirm or take back on leaving. showOptions keeps the chosen
 * row and the marker, and changeRow passes a left or right step to that row's function. Each of
 * these changes the value and redraws only its own text, erasing the old one by drawing it again
 * in colour 0.
 */
#include "screens/OptionsScreen.h"

#include <array>
#include <optional>

#include "editor/Keys.h"
#include "platform/Numbers.h"
#include "platform/VectorFont.h"

namespace qw {
namespace {

constexpr int kAdvance = 7;
constexpr int kRowTextX = 90;
constexpr int kFirstRowY = 70;
constexpr int kRowPitch = 10;
constexpr int kRowColour = 15;
constexpr int kMarkerColour = 14;
constexpr int kLastRow = 3;

// Each indexed by the mode's number.
const std::array<std::string, 2> kCutModeTexts{"F6        :  COPY", "F6        :  CUT"};
const std::array<std::string, kPasteRules> kPasteModeTexts{
    "PASTE     :  all", "PASTE     :  NOT back", "PASTE     :  only in back"};

// Rows count from 1: row 1 is at y 70, row 3 at 70 + 10 * 2 = 90.
int rowY(int row) {
  return kFirstRowY + kRowPitch * (row - 1);
}

void drawRowText(Editor& editor, int row, const std::string& text, int colour) {
  drawText(editor.screen(), text, kRowTextX, rowY(row), colour, kAdvance);
}

// Three one-character texts that join into one arrow pointing at the row's text.
void drawMarker(Editor& editor, int y, int colour) {
  auto& screen = editor.screen();
  drawText(screen, "-", 61, y, colour, kAdvance);
  drawText(screen, "-", 65, y, colour, kAdvance);
  drawText(screen, ">", 68, y, colour, kAdvance);
}

bool holdsCopyOrCut(float value) {
  return value == stateValue(CopyOrCut::Copy) || value == stateValue(CopyOrCut::Cut);
}

bool holdsPasteRule(float value) {
  return value == stateValue(PasteRule::All) || value == stateValue(PasteRule::NotBack) ||
         value == stateValue(PasteRule::OnlyInBack);
}

// A mode that holds none of its known values leaves its row blank, and the bounds-checked lookup
// in pasteModeText is not reached with it.
void drawOptionValues(Editor& editor) {
  const auto& state = editor.state;
  if (holdsCopyOrCut(state.CutMode)) {
    drawRowText(editor, 1, cutModeText(state.CutMode), kRowColour);
  }
  if (holdsPasteRule(state.PasteMode)) {
    drawRowText(editor, 2, pasteModeText(state.PasteMode), kRowColour);
  }
  drawRowText(editor, 3, pasteBackText(state.PasteBackCol), kRowColour);
}

// Anything other than Copy becomes Copy, so the first press also mends a value that is neither.
void toggleCutMode(Editor& editor) {
  auto& cutMode = editor.state.CutMode;
  cutMode = cutMode == stateValue(CopyOrCut::Copy) ? stateValue(CopyOrCut::Cut)
                                                   : stateValue(CopyOrCut::Copy);
  // Both texts are erased, whichever was showing, and before the new one is drawn, since they
  // share one place.
  for (const auto& text : kCutModeTexts) drawRowText(editor, 1, text, 0);
  drawRowText(editor, 1, cutModeText(cutMode), kRowColour);
}

void stepPasteMode(Editor& editor, int step) {
  auto& pasteMode = editor.state.PasteMode;
  pasteMode += static_cast<float>(step);
  // Round from the first rule to the last and back.
  if (pasteMode == stateValue(PasteRule::All) - 1) pasteMode = stateValue(PasteRule::OnlyInBack);
  // One step past the last rule comes back to the first. The tests are for exact values, so they
  // count on steps of 1 or -1.
  if (pasteMode == kPasteRules) pasteMode = stateValue(PasteRule::All);
  for (const auto& text : kPasteModeTexts) drawRowText(editor, 2, text, 0);
  drawRowText(editor, 2, pasteModeText(pasteMode), kRowColour);
}

void stepPasteBackColour(Editor& editor, int step) {
  auto& back = editor.state.PasteBackCol;
  // The old number has to be erased while the state still holds it; after the step its text could
  // no longer be built.
  drawRowText(editor, 3, pasteBackText(back), 0);
  back += static_cast<float>(step);
  // The colour stays within 0 to 255 and goes round: a step left from 0 gives 255, a step right
  // from 255 gives 0.
  if (back == -1) back = 255;
  if (back == 256) back = 0;
  drawRowText(editor, 3, pasteBackText(back), kRowColour);
}

// The step is -1 or 1. Row 1 has two values, so either direction toggles it.
void changeRow(Editor& editor, int row, int step) {
  if (row == 1) toggleCutMode(editor);
  if (row == 2) stepPasteMode(editor, step);
  if (row == 3) stepPasteBackColour(editor, step);
}

}  // namespace

// Every value but Cut reads as Copy, which keeps the index within the two texts.
std::string cutModeText(float cutMode) {
  const auto mode =
      toInt(cutMode) == static_cast<int>(CopyOrCut::Cut) ? CopyOrCut::Cut : CopyOrCut::Copy;
  return kCutModeTexts.at(static_cast<std::size_t>(mode));
}

std::string pasteModeText(float pasteMode) {
  return kPasteModeTexts.at(static_cast<std::size_t>(toInt(pasteMode)));
}

std::string pasteBackText(float pasteBackCol) {
  return "PASTE BACK: " + formatNumber(pasteBackCol);
}

void showOptions(Editor& editor) {
  auto& screen = editor.screen();
  screen.clearScreen();
  screen.setGraphicsMode();
  drawText(screen, "      The Ardle Quiltwork editor", 25, 15, 4, kAdvance);
  drawText(screen, "OPTIONS:", 80, 50, 11, kAdvance);
  drawOptionValues(editor);
  int row = 1;
  std::optional<int> markerY;
  while (true) {
    const std::string key = editor.platform.pollKey();
    // The marker is erased at its old height before the key can move the row or leave. It is empty
    // on the first pass, when none has been drawn yet.
    if (!key.empty() && markerY) drawMarker(editor, *markerY, 0);
    if (key == std::string(1, keys::kEscape) || key == std::string(1, keys::kEnter)) return;
    if (key == keys::kUp && row > 1) --row;
    if (key == keys::kDown && row < kLastRow) ++row;
    if (key == keys::kLeft) changeRow(editor, row, -1);
    if (key == keys::kRight) changeRow(editor, row, 1);
    markerY = rowY(row);
    drawMarker(editor, *markerY, kMarkerColour);
  }
}

}  // namespace qw
