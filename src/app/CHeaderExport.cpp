/*
 * Reads one tile file and writes it out as a C header, reporting trouble on the given stream and
 * through the exit status. Reading comes first, then the check that the header would not land on a
 * tile, and writing last, so a refused export leaves the disk untouched.
 */
#include "app/CHeaderExport.h"

#include <string>

#include "app/ExportChecks.h"
#include "editor/EditorState.h"
#include "files/CHeader.h"
#include "files/TileFile.h"
#include "platform/AsciiCase.h"
#include "platform/Failure.h"
#include "platform/Files.h"

namespace qw {
namespace {

// The tile's name as the editor gives it: the last component of the argument up to its first
// dot, upper-cased.
std::string tileNameOf(std::string_view tileArgument) {
  // For "art/rose.v2.tsv" the part after the slash is "rose.v2.tsv", and the cut at its first dot
  // gives "ROSE". Without a dot the whole component is kept.
  const std::size_t separator = tileArgument.find_last_of("/\\");
  std::string_view name =
      separator == std::string_view::npos ? tileArgument : tileArgument.substr(separator + 1);
  return upperCasedAscii(name.substr(0, name.find('.')));
}

}  // namespace

int exportTileHeader(const CHeaderExportOptions& options, std::string_view tileArgument,
                     const std::filesystem::path& folder, std::ostream& errors) {
  const std::string name = tileFileName(tileArgument);
  Files files(folder);
  TileGrid tile;
  try {
    readTileFile(files, name, tile);
  } catch (const Failure& failure) {
    errors << "quiltworks: reading " << name << ": " << failureText(failure) << '\n';
    return kCannotExport;
  }
  const std::filesystem::path tiles[] = {files.resolve(name)};
  if (wouldReplaceATile(folder, options.header, tiles)) {
    errors << "quiltworks: the header " << options.header << " would replace a tile\n";
    return kExportRefused;
  }
  const std::string tileName = tileNameOf(tileArgument);
  try {
    // An absolute header path replaces the folder in this join.
    writeCHeader(folder / options.header, tile, tileName,
                 options.identifier.value_or(cIdentifierFor(tileName)));
  } catch (const Failure& failure) {
    errors << "quiltworks: writing " << options.header << ": " << failureText(failure) << '\n';
    return kCannotExport;
  }
  return kExported;
}

}  // namespace qw
