#include "app/PngExport.h"

#include <string>
#include <system_error>

#include "editor/EditorState.h"
#include "files/TileFile.h"
#include "files/TilePng.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/PngWriter.h"
#include "platform/TerminalText.h"

namespace qw {
namespace {

constexpr int kExported = 0;
constexpr int kCannotExport = 1;
constexpr int kBadUsage = 2;

std::string tileFileName(std::string_view argument) {
  std::string name(argument);
  if (std::filesystem::path(name).filename().string().find('.') == std::string::npos)
    name += ".TSV";
  return name;
}

std::string failureText(const Failure& failure) {
  return std::string(failureMessage(failure.code())) + " (" + std::to_string(failure.code()) + ")";
}

}  // namespace

int exportTilePng(const PngExportOptions& options, std::string_view tileArgument,
                  const std::filesystem::path& folder, std::ostream& errors) {
  const std::string name = tileFileName(tileArgument);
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
  std::error_code unknown;
  if (std::filesystem::equivalent(files.resolve(name), picture, unknown)) {
    errors << "quiltworks: the picture " << escapeControlCharacters(options.picture)
           << " would replace the tile\n";
    return kBadUsage;
  }
  try {
    writeTilePng(picture, tile, options.repeat, options.zoom);
  } catch (const Failure& failure) {
    errors << "quiltworks: writing " << escapeControlCharacters(options.picture) << ": "
           << failureText(failure) << '\n';
    return kCannotExport;
  } catch (const PngWriteError& error) {
    errors << "quiltworks: " << escapeControlCharacters(error.what()) << '\n';
    return kCannotExport;
  }
  return kExported;
}

}  // namespace qw
