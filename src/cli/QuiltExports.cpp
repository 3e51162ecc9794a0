/*
 * Exports a quilt as one picture or as a Tiled map. Both ways read the quilt through the Files of
 * its own folder, make the outputs in memory, check their names against the quilt and its tiles,
 * and then write them in one call. So when reading, making or checking fails, no output has been
 * written yet. The map export ends by keeping the tile numbers it used.
 */
#include "cli/QuiltExports.h"

#include <optional>
#include <span>
#include <vector>

#include "cli/ExportChecks.h"
#include "codecs/PngEncoder.h"
#include "editor/Quilt.h"
#include "files/QuiltExport.h"
#include "files/QuiltFile.h"
#include "files/TileSheet.h"
#include "files/TilesetOrder.h"
#include "platform/Failure.h"

namespace qw {
namespace {

// A quilt read for an export, with the files of its folder, where its tiles are.
struct ExportedQuilt {
  // Stands in the quilt's own folder, so tile names are looked up beside the quilt and not where
  // the program was started.
  std::unique_ptr<Files> files;
  std::filesystem::path path;
  Quilt quilt;
};

// There is no return after the handler because exportFails ends the run; it must not come back.
ExportedQuilt readExportedQuilt(const std::filesystem::path& folder, std::string_view argument) {
  const std::string shown(argument);
  try {
    std::unique_ptr<Files> files = filesBeside(folder, argument);
    // A bare name makes find_last_of give npos, and npos + 1 wraps to 0, so the whole argument is
    // kept; "sub/sky" gives "sky".
    const std::string_view name = argument.substr(argument.find_last_of("/\\") + 1);
    QuiltReading reading = readQuiltFile(*files, name);
    if (!reading.quilt) exportFails("reading " + shown + ": " + quiltProblemText(reading));
    // Resolved while `files` is still here: the next line moves it into the result.
    const std::filesystem::path path = files->resolve(name);
    return ExportedQuilt{std::move(files), path, std::move(*reading.quilt)};
  } catch (const Failure& failure) {
    exportFails("reading " + shown + ": " + failureText(failure));
  }
}

// The quilt and its folder's tiles: no export takes their place.
std::vector<std::filesystem::path> keptFiles(const ExportedQuilt& exported) {
  // The quilt goes in first, so it is protected even when the tiles cannot be listed.
  std::vector<std::filesystem::path> kept = {exported.path};
  try {
    for (const std::string& tile : exported.files->listFiles("*.tsv"))
      kept.push_back(exported.files->folder() / tile);
  } catch (const Failure&) {
    // Unlisted, the tiles are still known by their names, which are refused anyway.
  }
  return kept;
}

std::string failureLine(const Failure& failure) {
  return failure.operation() + " " + failure.fileName() + ": " + failureText(failure);
}

// Goes through all outputs before the first write, so one refused name stops the whole export. The
// output names count from `folder`, the kept paths from the quilt's folder.
void refuseReplacingKeptFiles(const std::filesystem::path& folder,
                              std::span<const NamedBytes> outputs, const ExportedQuilt& exported) {
  const std::vector<std::filesystem::path> kept = keptFiles(exported);
  for (const NamedBytes& output : outputs) {
    if (wouldReplaceATile(folder, output.name, kept))
      exportRefused(output.name + " would replace a tile or the quilt");
  }
}

// Opens a second Files on `folder`, since the output names count from there while the quilt's
// Files may stand elsewhere.
void writeOutputs(const std::filesystem::path& folder, std::span<const NamedBytes> outputs) {
  try {
    Files(folder).writeTogether(outputs);
  } catch (const Failure& failure) {
    exportFails(failureLine(failure));
  }
}

// Makes an export's files; an error ends the export with its line.
template <typename Making>
std::vector<NamedBytes> made(Making&& making) {
  try {
    return making();
  } catch (const Failure& failure) {
    exportFails(failureLine(failure));
  } catch (const MissingQuiltTile& missing) {
    exportFails(missing.what());
  } catch (const TilesetOrderError& error) {
    exportFails("reading " + std::string(kTilesetOrderFile) + ": " + error.what());
  } catch (const PngEncodeError& error) {
    exportFails(error.what());
  }
}

}  // namespace

std::unique_ptr<Files> filesBeside(const std::filesystem::path& folder, std::string_view file) {
  auto files = std::make_unique<Files>(folder);
  const std::size_t folderEnd = file.find_last_of("/\\") + 1;  // 0 for a bare name
  // The separator stays in the text passed on: "a/b/sky" enters "a/b/". A bare name stays in
  // `folder`.
  if (folderEnd > 0) files->enterFolder(file.substr(0, folderEnd));
  return files;
}

void exportQuiltPicture(const PngExportOptions& options, std::string_view quiltArgument,
                        const std::filesystem::path& folder) {
  // Refused before the quilt is read, as these options have no effect on a quilt.
  if (options.repeat != 1 || options.zoom != 1)
    exportRefused("--repeat and --zoom go with a TILE, not a quilt");
  ExportedQuilt exported = readExportedQuilt(folder, quiltArgument);
  Files& files = *exported.files;
  const std::vector<NamedBytes> outputs = made([&] {
    const std::optional<std::uint8_t> transparent = keptTransparentColour(files);
    return std::vector<NamedBytes>{{options.picture, quiltPng(files, exported.quilt, transparent)}};
  });
  refuseReplacingKeptFiles(folder, outputs, exported);
  writeOutputs(folder, outputs);
}

void exportQuiltMap(const std::string& map, std::string_view quiltArgument,
                    const std::filesystem::path& folder) {
  ExportedQuilt exported = readExportedQuilt(folder, quiltArgument);
  Files& files = *exported.files;
  // Filled inside the lambda but declared outside it: keepTilesetOrder needs the same sheet after
  // the write.
  TileSheet sheet;
  const std::vector<NamedBytes> outputs = made([&] {
    sheet = readTileSheet(files, {});
    // An empty list is the sign for a folder without tiles, which is reported after `made`
    // returns.
    if (sheet.fileNames.empty()) return std::vector<NamedBytes>{};
    const std::string layer = exported.path.stem().string();
    return quiltMapFiles(files, exported.quilt, sheet, layer, quiltMapNames(map));
  });
  if (outputs.empty()) exportFails("no tiles beside " + std::string(quiltArgument));
  refuseReplacingKeptFiles(folder, outputs, exported);
  writeOutputs(folder, outputs);
  // Comes last, so numbers are kept for a map that is really there. A failure here still ends the
  // run as a failed export, though the map stays.
  try {
    keepTilesetOrder(files, sheet);
  } catch (const Failure& failure) {
    exportFails("writing " + failure.fileName() + ": " + failureText(failure) +
                "; the map is written, but its numbers are not kept");
  }
}

}  // namespace qw
