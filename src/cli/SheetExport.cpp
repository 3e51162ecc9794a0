/*
 * Builds a tileset from a folder of tiles. The steps run in a fixed order: open the folder, read
 * the sheet, set the transparent colour, check both output names, write both files, keep the
 * numbers. The first step that fails puts a line on `errors` and returns its status, so the later
 * ones do not run. The helpers above the export word those lines with the folder as the user typed
 * it.
 */
#include "cli/SheetExport.h"

#include <optional>
#include <string>
#include <vector>

#include "cli/ExportChecks.h"
#include "codecs/PngEncoder.h"
#include "files/TileSheet.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/TerminalText.h"

namespace qw {
namespace {

// The folder as the user named it, for messages.
std::string shownFolder(std::string_view folderArgument) {
  return folderArgument.empty() ? std::string(".") : std::string(folderArgument);
}

// A failure with no operation, or of "listing", concerns the folder and not a file in it.
// Otherwise the file is shown under the typed folder: "reading", "sub" and "sky.tsv" give "reading
// sub/sky.tsv", and an empty argument gives "reading sky.tsv".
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

// Full paths, for the check that no output lands on a tile that went into the sheet.
std::vector<std::filesystem::path> tilePaths(const Files& files, const TileSheet& sheet) {
  std::vector<std::filesystem::path> paths;
  for (const std::string& name : sheet.fileNames) paths.push_back(files.folder() / name);
  return paths;
}

}  // namespace

int exportTileSheet(const SheetExportOptions& options, std::string_view folderArgument,
                    const std::filesystem::path& folder, std::ostream& errors,
                    std::optional<int> transparent) {
  // Optional, so that it can be built inside the try, where opening may fail, and still be used
  // after it.
  std::optional<Files> files;
  try {
    // An empty argument stays in `folder`; an absolute one replaces it, as the path operator does.
    files.emplace(folder / folderArgument);
  } catch (const Failure& failure) {
    writeErrorLine(
        errors, "quiltworks: listing " + shownFolder(folderArgument) + ": " + failureText(failure));
    return kCannotExport;
  }
  TileSheet sheet;
  try {
    // A column count of 0 stands for none given.
    sheet = readTileSheet(*files, {options.columns.value_or(0), options.spacing});
  } catch (const Failure& failure) {
    writeErrorLine(
        errors, "quiltworks: " + failedStep(failure, folderArgument) + ": " + failureText(failure));
    return kCannotExport;
  } catch (const TilesetOrderError& error) {
    errors << "quiltworks: reading " << orderFileShown(folderArgument) << ": " << error.what()
           << '\n';
    return kCannotExport;
  }
  // No value leaves the colour as it was read, kNoTransparentColour clears it, and another value
  // sets it. This must come before the write and before the order is kept, which both take it from
  // the sheet.
  if (transparent) {
    const bool none = *transparent == kNoTransparentColour;
    setTransparentColour(
        sheet, none ? std::nullopt : std::optional(static_cast<std::uint8_t>(*transparent)));
  }
  if (sheet.fileNames.empty()) {
    writeErrorLine(errors, "quiltworks: no tiles in " + shownFolder(folderArgument));
    return kCannotExport;
  }
  const std::filesystem::path tileset = tilesetPathFor(options.picture);
  const std::vector<std::filesystem::path> tiles = tilePaths(*files, sheet);
  // Both names are checked before either file is written, so a refusal leaves both as they were.
  for (const std::string& output : {options.picture, tileset.string()}) {
    if (wouldReplaceATile(folder, output, tiles)) {
      writeErrorLine(errors, "quiltworks: the tileset file " + output + " would replace a tile");
      return kExportRefused;
    }
  }
  try {
    writeTileSheet(sheet, folder / options.picture, folder / tileset);
  } catch (const Failure& failure) {
    // Tells which of the two files failed by comparing with the path passed to writeTileSheet; a
    // failure on another name is reported as the picture's.
    const bool atTileset = failure.fileName() == (folder / tileset).string();
    writeErrorLine(errors, "quiltworks: writing " +
                               (atTileset ? tileset.string() : options.picture) + ": " +
                               failureText(failure));
    return kCannotExport;
  } catch (const PngEncodeError& error) {
    writeErrorLine(errors, std::string("quiltworks: ") + error.what());
    return kCannotExport;
  }
  // Done after the write, so that a failed export does not change the kept numbers. If this fails,
  // the status is a failure although both files are there.
  try {
    keepTilesetOrder(*files, sheet);
  } catch (const Failure& failure) {
    errors << "quiltworks: writing " << orderFileShown(folderArgument) << ": "
           << failureText(failure) << "; the tileset is written, but its numbers are not kept\n";
    return kCannotExport;
  }
  return kExported;
}

}  // namespace qw
