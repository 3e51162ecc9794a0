#include "cli/PngExport.h"

#include <string>

#include "cli/ExportChecks.h"
#include "codecs/PngEncoder.h"
#include "editor/EditorState.h"
#include "files/TileFile.h"
#include "files/TilePng.h"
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
  const std::filesystem::path tiles[] = {files.resolve(name)};
  if (wouldReplaceATile(folder, options.picture, tiles)) {
    exportRefused("the picture " + options.picture + " would replace a tile");
  }
  try {
    writeTilePng(picture, tile, options.repeat, options.zoom);
  } catch (const Failure& failure) {
    exportFails("writing " + options.picture + ": " + failureText(failure));
  } catch (const PngEncodeError& error) {
    exportFails(error.what());
  }
}

}  // namespace qw
