#include "cli/PngExport.h"

#include <string>

#include "cli/ExportChecks.h"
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
  const std::filesystem::path tiles[] = {files.resolve(name)};
  if (wouldReplaceATile(folder, options.picture, tiles)) {
    writeErrorLine(errors, "quiltworks: the picture " + options.picture + " would replace a tile");
    return kExportRefused;
  }
  try {
    writeTilePng(picture, tile, options.repeat, options.zoom);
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
