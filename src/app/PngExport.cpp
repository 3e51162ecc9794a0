/*
 * Turns one tile file into a PNG picture. The tile is read first, then the picture's path is
 * checked against the tile's, and only then is the picture written. A Failure while reading or
 * writing becomes a message on the given stream and a returned status.
 */
#include "app/PngExport.h"

#include <string>

#include "app/ExportChecks.h"
#include "codecs/PngEncoder.h"
#include "editor/EditorState.h"
#include "files/TileFile.h"
#include "files/TilePng.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/TerminalText.h"

namespace qw {

int exportTilePng(const PngExportOptions& options, std::string_view tileArgument,
                  const std::filesystem::path& folder, std::ostream& errors) {
  const std::string name = tileFileName(tileArgument);
  // A relative picture path is taken from the folder, so "/a" and "out.png" give "/a/out.png"; an
  // absolute one replaces the folder.
  const std::filesystem::path picture = folder / options.picture;
  Files files(folder);
  TileGrid tile;
  try {
    readTileFile(files, name, tile);
  } catch (const Failure& failure) {
    errors << "quiltworks: reading " << escapeControlCharacters(name) << ": "
           << failureText(failure) << '\n';
    return kCannotExport;
  }
  const std::filesystem::path tiles[] = {files.resolve(name)};
  // Must come before the write, which could otherwise destroy the tile just read.
  if (wouldReplaceATile(folder, options.picture, tiles)) {
    errors << "quiltworks: the picture " << escapeControlCharacters(options.picture)
           << " would replace a tile\n";
    return kExportRefused;
  }
  try {
    writeTilePng(picture, tile, options.repeat, options.zoom);
  } catch (const Failure& failure) {
    errors << "quiltworks: writing " << escapeControlCharacters(options.picture) << ": "
           << failureText(failure) << '\n';
    return kCannotExport;
  } catch (const PngEncodeError& error) {
    errors << "quiltworks: " << escapeControlCharacters(error.what()) << '\n';
    return kCannotExport;
  }
  return kExported;
}

}  // namespace qw
