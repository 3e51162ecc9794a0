#include "cli/SheetExport.h"

#include <optional>
#include <string>
#include <vector>

#include "cli/ExportChecks.h"
#include "codecs/PngEncoder.h"
#include "files/TileSheet.h"
#include "platform/Failure.h"
#include "platform/Files.h"

namespace qw {
namespace {

// The folder as the user named it, for messages.
std::string shownFolder(std::string_view folderArgument) {
  return folderArgument.empty() ? std::string(".") : std::string(folderArgument);
}

std::string failedStep(const Failure& failure, std::string_view folderArgument) {
  const std::string folder = shownFolder(folderArgument);
  if (failure.operation().empty() || failure.operation() == "listing") return "listing " + folder;
  const std::string file =
      folderArgument.empty() ? failure.fileName() : folder + "/" + failure.fileName();
  return failure.operation() + " " + file;
}

std::string orderFileShown(std::string_view folderArgument) {
  const std::string name(kTilesetOrderFile);
  return folderArgument.empty() ? name : std::string(folderArgument) + "/" + name;
}

std::vector<std::filesystem::path> tilePaths(const Files& files, const TileSheet& sheet) {
  std::vector<std::filesystem::path> paths;
  for (const std::string& name : sheet.fileNames) paths.push_back(files.folder() / name);
  return paths;
}

}  // namespace

void exportTileSheet(const SheetExportOptions& options, std::string_view folderArgument,
                     const std::filesystem::path& folder, std::optional<int> transparent) {
  std::optional<Files> files;
  try {
    files.emplace(folder / folderArgument);
  } catch (const Failure& failure) {
    exportFails("listing " + shownFolder(folderArgument) + ": " + failureText(failure));
  }
  TileSheet sheet;
  try {
    sheet = readTileSheet(*files, {options.columns.value_or(0), options.spacing});
  } catch (const Failure& failure) {
    exportFails(failedStep(failure, folderArgument) + ": " + failureText(failure));
  } catch (const TilesetOrderError& error) {
    exportFails("reading " + orderFileShown(folderArgument) + ": " + error.what());
  }
  if (transparent) {
    const bool none = *transparent == kNoTransparentColour;
    setTransparentColour(
        sheet, none ? std::nullopt : std::optional(static_cast<std::uint8_t>(*transparent)));
  }
  if (sheet.fileNames.empty()) {
    exportFails("no tiles in " + shownFolder(folderArgument));
  }
  const std::filesystem::path tileset = tilesetPathFor(options.picture);
  const std::vector<std::filesystem::path> tiles = tilePaths(*files, sheet);
  for (const std::string& output : {options.picture, tileset.string()}) {
    if (wouldReplaceATile(folder, output, tiles)) {
      exportRefused("the tileset file " + output + " would replace a tile");
    }
  }
  try {
    writeTileSheet(sheet, folder / options.picture, folder / tileset);
  } catch (const Failure& failure) {
    const bool atTileset = failure.fileName() == (folder / tileset).string();
    exportFails("writing " + (atTileset ? tileset.string() : options.picture) + ": " +
                failureText(failure));
  } catch (const PngEncodeError& error) {
    exportFails(error.what());
  }
  try {
    keepTilesetOrder(*files, sheet);
  } catch (const Failure& failure) {
    exportFails("writing " + orderFileShown(folderArgument) + ": " + failureText(failure) +
                "; the tileset is written, but its numbers are not kept");
  }
}

}  // namespace qw
