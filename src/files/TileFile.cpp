/*
 * Turns a tile grid into comma-separated text and back, and settles which file a TILE argument
 * means. The text is built whole before it goes to the file services. Numbers read are gathered in
 * a grid of their own and reach the caller's at the end.
 */
#include "files/TileFile.h"

#include "platform/Numbers.h"

namespace qw {
namespace {

// formatNumber without the blank it puts before a non-negative number.
std::string tileValueText(float value) {
  std::string text = formatNumber(value);
  if (text.starts_with(' ')) text.erase(0, 1);
  return text;
}

}  // namespace

std::string tileFileText(const TileGrid& tile) {
  std::string text;
  for (int y = 0; y < TileGrid::kSize; ++y) {
    for (int x = 0; x < TileGrid::kSize; ++x) {
      if (x > 0) text += ',';
      text += tileValueText(tile(x, y));
    }
    text += "\r\n";
  }
  return text;
}

void writeTileFile(Files& files, std::string_view name, const TileGrid& tile) {
  files.openForWriting(name);
  files.writeText(tileFileText(tile));
  files.closeAllFiles();
}

void readTileFile(Files& files, std::string_view name, TileGrid& tile) {
  files.openForReading(name);
  // A failure part way through leaves by exception before the assignment below, so the caller's
  // tile is never half replaced.
  TileGrid read;
  for (int y = 0; y < TileGrid::kSize; ++y)
    for (int x = 0; x < TileGrid::kSize; ++x)
      read(x, y) = static_cast<float>(files.readNumberField());
  files.closeAllFiles();
  tile = read;
}

std::string tileFileNameOf(std::string_view argument) {
  const std::size_t first = argument.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::string name(argument.substr(first, argument.find_last_not_of(' ') - first + 1));
  // The dot is looked for after the last separator, so "v1.2/cave" still becomes "v1.2/cave.TSV".
  const std::size_t lastComponent = name.find_last_of("/\\") + 1;  // 0 for a bare name
  if (name.find('.', lastComponent) == std::string::npos) name += ".TSV";
  return name;
}

}  // namespace qw
