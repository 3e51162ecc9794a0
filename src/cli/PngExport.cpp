/*
 * Turns one tile into a picture file: it reads the tile, then the transparent colour kept in the
 * tile's folder, checks the target name and writes. Each error handler calls exportFails, which
 * ends the run, so a later step can count on the earlier ones.
 */
#include "cli/PngExport.h"

#include <string>

#include "cli/ExportChecks.h"
#include "cli/QuiltExports.h"
#include "codecs/PngEncoder.h"
#include "editor/EditorState.h"
#include "files/QuiltExport.h"
#include "files/TileFile.h"
#include "files/TilePng.h"
#include "files/TilesetOrder.h"
#include "platform/Failure.h"
#include "platform/Files.h"

namespace qw {

void exportTilePng(const PngExportOptions& options, std::string_view tileArgument,
                   const std::filesystem::path& folder) {
  const std::string name = tileFileNameOf(tileArgument);
  const std::filesystem::path picture = folder / options.picture;
  Files files(folder);
  TileGrid tile;
  try {
    readTileFile(files, name, tile);
  } catch (const Failure& failure) {
    exportFails("reading " + name + ": " + failureText(failure));
  }
  std::optional<std::uint8_t> transparent;
  try {
    // The order file lies beside the tile, so it is looked up from the tile's own folder, which
    // need not be `folder`.
    transparent = keptTransparentColour(*filesBeside(folder, name));
  } catch (const Failure& failure) {
    exportFails("reading " + std::string(kTilesetOrderFile) + ": " + failureText(failure));
  } catch (const TilesetOrderError& error) {
    exportFails("reading " + std::string(kTilesetOrderFile) + ": " + error.what());
  }
  // The tile just read goes into the check as well, before the write, so the picture cannot take
  // its place.
  const std::filesystem::path tiles[] = {files.resolve(name)};
  if (wouldReplaceATile(folder, options.picture, tiles)) {
    exportRefused("the picture " + options.picture + " would replace a tile");
  }
  try {
    writeTilePng(picture, tile, options.repeat, options.zoom, transparent);
  } catch (const Failure& failure) {
    exportFails("writing " + options.picture + ": " + failureText(failure));
  } catch (const PngEncodeError& error) {
    exportFails(error.what());
  }
}

}  // namespace qw
