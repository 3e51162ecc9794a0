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
#include "platform/TerminalText.h"

namespace qw {

int exportTilePng(const PngExportOptions& options, std::string_view tileArgument,
                  const std::filesystem::path& folder, std::ostream& errors) {
  const std::string name = tileFileNameOf(tileArgument);
  const std::filesystem::path picture = folder / options.picture;
  Files files(folder);
  TileGrid tile;
  try {
    readTileFile(files, name, tile);
  } catch (const Failure& failure) {
    writeErrorLine(errors, "quiltworks: reading " + name + ": " + failureText(failure));
    return kCannotExport;
  }
  std::optional<std::uint8_t> transparent;
  try {
    transparent = keptTransparentColour(*filesBeside(folder, name));
  } catch (const Failure& failure) {
    writeErrorLine(errors, "quiltworks: reading " + std::string(kTilesetOrderFile) + ": " +
                               failureText(failure));
    return kCannotExport;
  } catch (const TilesetOrderError& error) {
    writeErrorLine(errors,
                   "quiltworks: reading " + std::string(kTilesetOrderFile) + ": " + error.what());
    return kCannotExport;
  }
  const std::filesystem::path tiles[] = {files.resolve(name)};
  if (wouldReplaceATile(folder, options.picture, tiles)) {
    writeErrorLine(errors, "quiltworks: the picture " + options.picture + " would replace a tile");
    return kExportRefused;
  }
  try {
    writeTilePng(picture, tile, options.repeat, options.zoom, transparent);
  } catch (const Failure& failure) {
    writeErrorLine(errors, "quiltworks: writing " + options.picture + ": " + failureText(failure));
    return kCannotExport;
  } catch (const PngEncodeError& error) {
    writeErrorLine(errors, std::string("quiltworks: ") + error.what());
    return kCannotExport;
  }
  return kExported;
}

}  // namespace qw
