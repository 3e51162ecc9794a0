#include "files/FilePicker.h"

#include <string>

#include "editor/Keys.h"

namespace qw {
namespace {

constexpr std::string_view kListingFile = "files.tmp";
constexpr int kNameColumns = 12;  // the longest 8.3 name
constexpr int kFirstWindowRow = 11;
constexpr int kNameColumn = 12;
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

// Every row is padded to the field so a shorter name covers a longer one; longer names, which
// today's file systems allow, are cut so the window stays aligned.
std::string paddedName(std::string_view name) {
  std::string shown(name.substr(0, kNameColumns));
  shown.resize(kNameColumns, ' ');
  return shown;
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

}  // namespace

std::vector<std::string> listFiles(Platform& platform, std::string_view pattern) {
  Files& files = platform.files;
  files.runShell("dir " + std::string(pattern) + " /b >" + std::string(kListingFile));

  files.openForReading(kListingFile);
  std::size_t count = 0;
  while (!files.atEndOfFile()) {
    files.readTextField();
    ++count;
  }
  files.closeAllFiles();

  std::vector<std::string> names;
  names.reserve(count);
  files.openForReading(kListingFile);
  for (std::size_t i = 0; i < count; ++i) names.push_back(files.readTextField());
  files.closeAllFiles();
  files.deleteFile(kListingFile);
  return names;
}

PickedFile pickFile(Platform& platform, std::string_view pattern, std::string_view title,
                    int titleColumn, std::span<const std::string_view> extraLines) {
  const std::vector<std::string> names = listFiles(platform, pattern);
  if (entry(names, 1).empty()) return {PickedFile::Outcome::NoNames, {}};

  Screen& screen = platform.screen;
  const int count = static_cast<int>(names.size());
  int windowTop = -1;
  screen.locateText(4, titleColumn);
  screen.printText(title, true);
  if (!extraLines.empty()) screen.locateText(20, 1);
  for (std::string_view line : extraLines) screen.printText(line, true);

  for (;;) {
    drawWindow(screen, names, windowTop);
    platform.waitKey();
    const std::string key = platform.pollKey();
    if (key == keys::kUp) --windowTop;
    if (key == keys::kDown) ++windowTop;
    if (windowTop < -1) ++windowTop;
    if (windowTop + 2 > count) --windowTop;
    if (key == std::string(1, keys::kEscape)) return {PickedFile::Outcome::Cancelled, {}};
    screen.setTextColour(15);
    if (key == std::string(1, keys::kEnter))
      return {PickedFile::Outcome::Chosen, std::string(entry(names, windowTop + 2))};
  }
}

}  // namespace qw
