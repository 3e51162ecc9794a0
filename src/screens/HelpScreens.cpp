/*
 * Draws the fixed pages of key help and the help for a single key. The pages are tables of rows,
 * each with its own place and starting colour, and showHelpPages goes through them one input at a
 * time. showKeyHelp loops over the editor screen instead: it prompts, waits for a key, shows what
 * the caller's lookup gives for it, then wipes that strip and redraws the editor. Both draw on the
 * editor's own screen and leave nothing of the help on it.
 */
#include "screens/HelpScreens.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditorScreen.h"
#include "editor/Keys.h"
#include "platform/VectorFont.h"

namespace qw {
namespace {

// One line of a page. The colour holds from the start of the text until a switch inside it, so a
// row that opens with a key name starts in 1 and one with description alone in 15.
struct HelpRow {
  int topY;
  int originX;
  int colour;
  std::string_view text;
};

constexpr int kAdvance = 7;

// Character 219 (octal escape \333, which stops after three digits) followed by three digits
// switches the colour inside a text: key names are blue (001), their descriptions white (015).
constexpr HelpRow kTitle{15, 25, 4, "      The Ardle Quiltwork editor"};

// Rows stand 8 pixels apart, with a gap before the prompt at 184. A row with two keys switches
// back to blue in the middle: the one at y 72 runs blue "<", white "flip x axis", blue ".", white
// "scroll tile left/right".
constexpr std::array kMainScreenPage{
    HelpRow{32, 25, 11, "THE MAIN SCREEN:"},
    HelpRow{40, 25, 1, "  SPACE \333015set new pixel"},
    HelpRow{48, 25, 1, "  BACKSPACE \333015set pixel to black"},
    HelpRow{56, 25, 1, "  TAB \333015goto color picker"},
    HelpRow{64, 25, 1, "  D \333015eye dropper"},
    HelpRow{72, 25, 1, "  < \333015flip x axis  \333001. \333015scroll tile left/right"},
    HelpRow{80, 25, 1, "  , \333015flip y axis  \333001/ \333015scroll tile up/down"},
    HelpRow{88, 25, 1, "  > \333015rotate"},
    HelpRow{96, 25, 1, "  O \333015staggered fill"},
    HelpRow{104, 25, 1, "  E \333015add a little noise to all col"},
    HelpRow{112, 25, 1, "  W \333015go up the palette in all col"},
    HelpRow{120, 25, 1, "  Q \333015go down the palette in all col"},
    HelpRow{128, 25, 1, "  + \333015go up the palette in box"},
    HelpRow{136, 25, 1, "  _ \333015go down the palette in box"},
    HelpRow{144, 25, 1, "  = \333015go up the palette in highlight col"},
    HelpRow{152, 25, 1, "  - \333015go down the palette in highlight col"},
    HelpRow{160, 25, 1, "  R \333015add a little noise to highlight col"},
    HelpRow{168, 25, 1, "  T \333015trace"},
    HelpRow{184, 20, 15, "< Press Enter for more >"},
};

// A description that runs on gets a further row in white, indented by as many blanks as the key
// name and its space take: 9 under "F7 PASTE ", 12 under "F6 CUT/COPY ".
constexpr std::array kPickerAndOptionsPage{
    HelpRow{32, 25, 11, "THE COLOR PICKER:"},
    HelpRow{40, 25, 1, "  ESCAPE \333015abort color selection"},
    HelpRow{48, 25, 1, "  ENTER \333015chose color"},
    HelpRow{56, 25, 1, "  B \333015chose for background color"},
    HelpRow{70, 25, 11, "THE OPTIONS:"},
    HelpRow{78, 35, 1, "F6 CUT/COPY \333015Copy leaves selected area,"},
    HelpRow{86, 35, 15, "            Cut clears the area."},
    HelpRow{95, 35, 1, "F7 PASTE \333015All pastes all selection, not"},
    HelpRow{104, 35, 15, "         back pastes all but back color,"},
    HelpRow{113, 35, 15, "         only in back pastes only in    "},
    HelpRow{122, 35, 15, "         back color."},
    HelpRow{133, 35, 1, "Back color \333015The color that is to act"},
    HelpRow{142, 35, 15, "           as the transparent color.   "},
    HelpRow{184, 20, 15, "< Press Enter for more >"},
};

constexpr std::array kMenuFunctionsPage{
    HelpRow{32, 25, 11, "MENU FUNCTIONS:"},
    HelpRow{40, 25, 1, "  N \333015new tile"},
    HelpRow{48, 25, 1, "  L \333015load tile"},
    HelpRow{56, 25, 1, "  A \333015save new tile"},
    HelpRow{64, 25, 1, "  S \333015save current tile"},
    HelpRow{72, 25, 1, "  I \333015import Gif"},
    HelpRow{80, 25, 1, "  ESC \333015quit"},
    HelpRow{88, 25, 1, "  F1 \333015help"},
    HelpRow{96, 25, 1, "  F2 \333015buffer a tile"},
    HelpRow{104, 25, 1, "  F3 \333015un-buffer a tile"},
    HelpRow{112, 25, 1, "  F4 \333015testtile a tile"},
    HelpRow{120, 25, 1, "  F5 \333015AUTOUNDO key"},
    HelpRow{128, 25, 1, "  F6 \333015Copy"},
    HelpRow{136, 25, 1, "  F7 \333015Paste"},
    HelpRow{144, 25, 1, "  F8 \333015Options"},
    HelpRow{152, 25, 1, "  F9 \333015Update"},
    HelpRow{184, 20, 15, "  Press enter"},
};

// The spans let pages of different lengths share one array. They only point at the rows, so the
// page arrays must live as long as this one; at namespace scope they do.
const std::array<std::span<const HelpRow>, 3> kHelpPages{kMainScreenPage, kPickerAndOptionsPage,
                                                         kMenuFunctionsPage};

void drawRow(Screen& screen, const HelpRow& row) {
  drawText(screen, row.text, row.originX, row.topY, row.colour, kAdvance);
}

// Gives a reference, not a copy, so what the lookup points at must last until it is drawn. The
// fallback is static for the same reason.
const KeyHelpText& explanationOf(KeyHelpLookup helpOf, const std::string& key) {
  static const KeyHelpText kNoHelp{25, {"No help on this key"}};
  const KeyHelpText* found = helpOf(key);
  return found ? *found : kNoHelp;
}

constexpr std::string_view kKeyHelpPrompt = "Press key for info,press F1 to end";
constexpr int kKeyHelpTopY = 120;
// Long enough to read a line of help.
constexpr double kKeyHelpPauseSeconds = 1.5;

// Polls until a key comes, then upper-cases it, the form the lookup expects; "d" and "D" get the
// same help.
std::string awaitKey(Editor& editor) {
  std::string key;
  while (key.empty()) key = editor.platform.pollKey();
  return keys::upperCased(key);
}

// The first line takes the prompt's own height, the third is at 120 + 2 * 8 = 136.
void drawExplanation(Screen& screen, const KeyHelpText& explanation) {
  int topY = kKeyHelpTopY;
  for (std::string_view line : explanation.lines) {
    drawText(screen, line, explanation.originX, topY, 15, kAdvance);
    topY += 8;
  }
}

}  // namespace

void showHelpPages(Editor& editor) {
  Screen& screen = editor.screen();
  for (const auto& page : kHelpPages) {
    screen.clearScreen();
    drawRow(screen, kTitle);
    for (const HelpRow& row : page) drawRow(screen, row);
    editor.platform.readKeyCharOrClick();
  }
  screen.clearScreen();
}

void showKeyHelp(Editor& editor, KeyHelpLookup helpOf) {
  Screen& screen = editor.screen();
  for (;;) {
    drawText(screen, kKeyHelpPrompt, 25, kKeyHelpTopY, 15, kAdvance);
    const std::string key = awaitKey(editor);
    // Drawing the same text again in colour 0 erases it. This has to come before the explanation,
    // which starts on the same line.
    drawText(screen, kKeyHelpPrompt, 25, kKeyHelpTopY, 0, kAdvance);
    const bool ends = key == keys::kF1;
    if (!ends) {
      drawExplanation(screen, explanationOf(helpOf, key));
      editor.platform.pause(kKeyHelpPauseSeconds);
    }
    // Clears the strip from y 110 down, where the explanation was, before the editor is drawn over
    // it. F1 passes here too, so the loop ends only after the redraw.
    screen.fillBox(0, 110, 320, 190, 0);
    redrawEditor(editor);
    if (ends) break;
  }
  screen.clearScreen();
  redrawEditor(editor);
}

}  // namespace qw
