/*
 * Builds a tile's BASIC DATA text whole in memory, then writes it in one call through the file
 * that Files has open, closing all files afterwards.
 */
#include "files/DataExport.h"

#include "platform/Numbers.h"

namespace qw {

std::string dataFileText(const TileGrid& tile) {
  std::string text;
  for (int y = 0; y < TileGrid::kSize; ++y) {
    text += "DATA ";
    for (int x = 0; x < TileGrid::kSize; ++x) {
      if (x > 0) text += ',';
      text += formatNumber(tile(x, y)) + ' ';
    }
    text += "\r\n";
  }
  return text;
}

void writeDataFile(Files& files, std::string_view name, const TileGrid& tile) {
  files.openForWriting(name);
  files.writeText(dataFileText(tile));
  files.closeAllFiles();
}

}  // namespace qw
