#include "screens/SplashScreen.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "editor/Keys.h"
#include "platform/Failure.h"
#include "platform/VectorFont.h"
#include "screens/HelpScreens.h"
#include "screens/OptionsScreen.h"

namespace qw {
namespace assets {
extern const std::string_view MakerLogo;
}

namespace {

constexpr int kLogoWidth = 46;
constexpr int kLogoHeight = 41;
constexpr int kLogoLeft = 130;
constexpr int kLogoTop = 60;

// The logo's numbers in reading order; the asset is ours, so a malformed one is a build fault.
std::vector<int> makerLogoValues() {
  std::vector<int> values;
  const std::string_view text = assets::MakerLogo;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (at < end) {
    int value = 0;
    const auto [next, error] = std::from_chars(at, end, value);
    if (error == std::errc()) {
      values.push_back(value);
      at = next;
    } else {
      ++at;  // a comma or a line end
    }
  }
  if (values.size() != static_cast<std::size_t>(kLogoWidth * kLogoHeight))
    throw Failure(kInternalError);
  return values;
}

void drawMakerLogo(Screen& screen) {
  const std::vector<int> values = makerLogoValues();
  for (int row = 0; row < kLogoHeight; ++row)
    for (int column = 0; column < kLogoWidth; ++column)
      screen.plotPixel(kLogoLeft + column, kLogoTop + row,
                       values[static_cast<std::size_t>(row * kLogoWidth + column)]);
}

// Eleven copies stepping down and right from dark to light grey, then the white name on top.
void drawTitle(Screen& screen) {
  for (int i = 0; i <= 10; ++i) drawText(screen, "Quiltworks", 105 + i, 15 + i, 18 + i, 7);
  drawText(screen, "Quiltworks", 116, 26, 15, 7);
}

void drawTexts(Screen& screen) {
  drawText(screen, "from", 80, 80, 1, 7);
  drawText(screen, "productions", 180, 80, 1, 7);
  drawText(screen, "Creates the tiles used with CAVE SIM", 10, 150, 15, 8);
  drawText(screen, "Press \333001F1 \333015for help or \333001F8 \333015for Options", 15, 175, 15,
           8);
}

}  // namespace

void showSplash(Editor& editor) {
  Screen& screen = editor.screen();
  screen.clearScreen();
  screen.setGraphicsMode();
  drawMakerLogo(screen);
  drawTitle(screen);
  drawTexts(screen);
  AnyKey key;
  while (key.empty()) key = editor.platform.pollAnyKey();
  if (key.key == keys::kF8) showOptions(editor);
  if (key.key == keys::kF1) showHelpPages(editor);
  screen.clearScreen();
}

}  // namespace qw
