#include "cli/CHeaderExport.h"

#include <string>
#include <vector>

#include "cli/ExportChecks.h"
#include "editor/EditorState.h"
#include "files/CHeader.h"
#include "files/TileFile.h"
#include "platform/AsciiCase.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/TerminalText.h"

namespace qw {
namespace {

// The tile's name as the editor gives it: the last component of the argument up to its first
// dot, upper-cased.
std::string tileNameOf(std::string_view tileArgument) {
  const std::size_t separator = tileArgument.find_last_of("/\\");
  std::string_view name =
      separator == std::string_view::npos ? tileArgument : tileArgument.substr(separator + 1);
  return upperCasedAscii(name.substr(0, name.find('.')));
}

// The identifier the tile gets when none is given: one that no other tile of its folder gets.
std::string identifierOf(const std::filesystem::path& tilePath) {
  std::vector<std::string> tiles;
  try {
    Files folder(tilePath.has_parent_path() ? tilePath.parent_path() : std::filesystem::path("."));
    tiles = folder.listFiles("*.tsv");
  } catch (const Failure&) {
    // A folder that can be read from but not listed: its other tiles cannot be known.
  }
  return cIdentifierAmong(tilePath.filename().string(), tiles);
}

}  // namespace

int exportTileHeader(const CHeaderExportOptions& options, std::string_view tileArgument,
                     const std::filesystem::path& folder, std::ostream& errors) {
  const std::string name = tileFileNameOf(tileArgument);
  Files files(folder);
  TileGrid tile;
  try {
    readTileFile(files, name, tile);
  } catch (const Failure& failure) {
    writeErrorLine(errors, "quiltworks: reading " + name + ": " + failureText(failure));
    return kCannotExport;
  }
  const std::filesystem::path tiles[] = {files.resolve(name)};
  if (wouldReplaceATile(folder, options.header, tiles)) {
    writeErrorLine(errors, "quiltworks: the header " + options.header + " would replace a tile");
    return kExportRefused;
  }
  const std::string tileName = tileNameOf(tileArgument);
  const std::string identifier = options.identifier ? *options.identifier : identifierOf(tiles[0]);
  try {
    writeCHeader(folder / options.header, tile, tileName, identifier);
  } catch (const Failure& failure) {
    writeErrorLine(errors, "quiltworks: writing " + options.header + ": " + failureText(failure));
    return kCannotExport;
  }
  return kExported;
}

}  // namespace qw
