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
#include "platform/TerminalText.h"

namespace qw {
namespace {

// A quilt read for an export, with the files of its folder, where its tiles are.
struct ExportedQuilt {
  std::unique_ptr<Files> files;
  std::filesystem::path path;
  Quilt quilt;
};

std::optional<ExportedQuilt> readExportedQuilt(const std::filesystem::path& folder,
                                               std::string_view argument, std::ostream& errors) {
  const std::string shown(argument);
  try {
    std::unique_ptr<Files> files = filesBeside(folder, argument);
    const std::string_view name = argument.substr(argument.find_last_of("/\\") + 1);
    QuiltReading reading = readQuiltFile(*files, name);
    if (!reading.quilt) {
      writeErrorLine(errors, "quiltworks: reading " + shown + ": " + quiltProblemText(reading));
      return std::nullopt;
    }
    const std::filesystem::path path = files->resolve(name);
    return ExportedQuilt{std::move(files), path, std::move(*reading.quilt)};
  } catch (const Failure& failure) {
    writeErrorLine(errors, "quiltworks: reading " + shown + ": " + failureText(failure));
    return std::nullopt;
  }
}

// The quilt and its folder's tiles: no export takes their place.
std::vector<std::filesystem::path> keptFiles(const ExportedQuilt& exported) {
  std::vector<std::filesystem::path> kept = {exported.path};
  try {
    for (const std::string& tile : exported.files->listFiles("*.tsv"))
      kept.push_back(exported.files->folder() / tile);
  } catch (const Failure&) {
    // Unlisted, the tiles are still known by their names, which are refused anyway.
  }
  return kept;
}

bool refusesAnOutput(const std::filesystem::path& folder, std::span<const NamedBytes> outputs,
                     const ExportedQuilt& exported, std::ostream& errors) {
  const std::vector<std::filesystem::path> kept = keptFiles(exported);
  for (const NamedBytes& output : outputs) {
    if (wouldReplaceATile(folder, output.name, kept)) {
      writeErrorLine(errors, "quiltworks: " + output.name + " would replace a tile or the quilt");
      return true;
    }
  }
  return false;
}

// Writes the outputs together; the exit status.
int writeOutputs(const std::filesystem::path& folder, std::span<const NamedBytes> outputs,
                 std::ostream& errors) {
  try {
    Files(folder).writeTogether(outputs);
  } catch (const Failure& failure) {
    writeErrorLine(errors, "quiltworks: " + failure.operation() + " " + failure.fileName() + ": " +
                               failureText(failure));
    return kCannotExport;
  }
  return kExported;
}

// Makes an export's files; an error is its line and status 1.
template <typename Making>
std::optional<std::vector<NamedBytes>> made(std::ostream& errors, Making&& making) {
  try {
    return making();
  } catch (const Failure& failure) {
    writeErrorLine(errors, "quiltworks: " + failure.operation() + " " + failure.fileName() + ": " +
                               failureText(failure));
  } catch (const MissingQuiltTile& missing) {
    writeErrorLine(errors, std::string("quiltworks: ") + missing.what());
  } catch (const TilesetOrderError& error) {
    writeErrorLine(errors,
                   "quiltworks: reading " + std::string(kTilesetOrderFile) + ": " + error.what());
  } catch (const PngEncodeError& error) {
    writeErrorLine(errors, std::string("quiltworks: ") + error.what());
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<Files> filesBeside(const std::filesystem::path& folder, std::string_view file) {
  auto files = std::make_unique<Files>(folder);
  const std::size_t folderEnd = file.find_last_of("/\\") + 1;  // 0 for a bare name
  if (folderEnd > 0) files->enterFolder(file.substr(0, folderEnd));
  return files;
}

int exportQuiltPicture(const PngExportOptions& options, std::string_view quiltArgument,
                       const std::filesystem::path& folder, std::ostream& errors) {
  if (options.repeat != 1 || options.zoom != 1) {
    writeErrorLine(errors, "quiltworks: --repeat and --zoom go with a TILE, not a quilt");
    return kExportRefused;
  }
  std::optional<ExportedQuilt> exported = readExportedQuilt(folder, quiltArgument, errors);
  if (!exported) return kCannotExport;
  Files& files = *exported->files;
  const std::optional<std::vector<NamedBytes>> outputs = made(errors, [&] {
    const std::optional<std::uint8_t> transparent = keptTransparentColour(files);
    return std::vector<NamedBytes>{
        {options.picture, quiltPng(files, exported->quilt, transparent)}};
  });
  if (!outputs) return kCannotExport;
  if (refusesAnOutput(folder, *outputs, *exported, errors)) return kExportRefused;
  return writeOutputs(folder, *outputs, errors);
}

int exportQuiltMap(const std::string& map, std::string_view quiltArgument,
                   const std::filesystem::path& folder, std::ostream& errors) {
  std::optional<ExportedQuilt> exported = readExportedQuilt(folder, quiltArgument, errors);
  if (!exported) return kCannotExport;
  Files& files = *exported->files;
  TileSheet sheet;
  const std::optional<std::vector<NamedBytes>> outputs = made(errors, [&] {
    sheet = readTileSheet(files, {});
    if (sheet.fileNames.empty()) return std::vector<NamedBytes>{};
    const std::string layer = exported->path.stem().string();
    return quiltMapFiles(files, exported->quilt, sheet, layer, quiltMapNames(map));
  });
  if (!outputs) return kCannotExport;
  if (outputs->empty()) {
    writeErrorLine(errors, "quiltworks: no tiles beside " + std::string(quiltArgument));
    return kCannotExport;
  }
  if (refusesAnOutput(folder, *outputs, *exported, errors)) return kExportRefused;
  if (const int status = writeOutputs(folder, *outputs, errors); status != kExported) return status;
  try {
    keepTilesetOrder(files, sheet);
  } catch (const Failure& failure) {
    writeErrorLine(errors, "quiltworks: writing " + failure.fileName() + ": " +
                               failureText(failure) +
                               "; the map is written, but its numbers are not kept");
    return kCannotExport;
  }
  return kExported;
}

}  // namespace qw
