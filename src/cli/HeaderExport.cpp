/*
 * Sends --export-c down one of three paths by the number and kind of its arguments: a quilt, a
 * single tile, or several tiles or a folder as one array. The quilt and array paths read
 * everything and build the whole text first, collect the source files in `kept`, and only then
 * call writeHeader. Sources are found through a Files object that may have entered another folder,
 * while the header's name is taken from `folder`. exportFails and exportRefused end the run, so
 * the code after them counts on not being reached.
 */
#include "cli/HeaderExport.h"

#include <optional>
#include <vector>

#include "cli/CHeaderExport.h"
#include "cli/ExportChecks.h"
#include "files/CHeader.h"
#include "files/QuiltCHeader.h"
#include "files/QuiltFile.h"
#include "files/TileFile.h"
#include "files/TilesCHeader.h"
#include "files/TilesetOrder.h"
#include "platform/AsciiCase.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/ReplacementFile.h"

namespace qw {
namespace {

// Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole name stays. A name
// that ends in a separator gives an empty string.
std::string lastComponentOf(std::string_view name) {
  return std::string(name.substr(name.find_last_of("/\\") + 1));
}

// A name as the editor gives it to a tile or quilt: its last component up to the first dot,
// upper-cased.
std::string shownNameOf(std::string_view argument) {
  const std::string last = lastComponentOf(argument);
  // "art/cave.old.tsv" gives CAVE. Without a dot, find gives npos and the whole component is
  // taken.
  return upperCasedAscii(last.substr(0, last.find('.')));
}

// Looks for the file that a tile argument stands for, hence tileFileNameOf before resolving. A
// file that is missing or cannot be examined counts as no tile.
bool isTileFile(const std::filesystem::path& folder, const std::string& argument) {
  std::error_code unknown;
  try {
    return std::filesystem::is_regular_file(Files(folder).resolve(tileFileNameOf(argument)),
                                            unknown);
  } catch (const Failure&) {
    return false;  // a name no file can have
  }
}

// A FOLDER argument: a name that ends in a separator, or a folder's where no tile file has it,
// so that a tile keeps its header beside a folder of its name.
bool isFolder(const std::filesystem::path& folder, const std::string& argument) {
  // With a tile CAVE.TSV and a folder CAVE side by side, "CAVE" means the tile and "CAVE/" the
  // folder.
  if (!argument.ends_with('/') && !argument.ends_with('\\') && isTileFile(folder, argument))
    return false;
  // Entering is itself the test, done on a temporary Files that is dropped at once.
  try {
    Files(folder).enterFolder(argument);
    return true;
  } catch (const Failure&) {
    return false;
  }
}

// Relies on the failure carrying an operation and a file name; the catch blocks around the reading
// add them with setContext when the name is empty.
std::string failureLine(const Failure& failure) {
  return failure.operation() + " " + failure.fileName() + ": " + failureText(failure);
}

// The folder part of a name, up to and including its last separator.
std::string folderPartOf(std::string_view name) {
  // "art/cave.quilt" gives "art/", and "cave.quilt" gives an empty string.
  const std::size_t separator = name.find_last_of("/\\");
  return separator == std::string_view::npos ? std::string()
                                             : std::string(name.substr(0, separator + 1));
}

// A folder's name as messages show it in front of its files'.
std::string withSeparator(const std::string& folder) {
  return folder.ends_with('/') || folder.ends_with('\\') ? folder : folder + "/";
}

// Writes the header, unless it would replace one of `kept` or any tile.
void writeHeader(const std::filesystem::path& folder, const std::string& header,
                 const std::string& text, std::span<const std::filesystem::path> kept) {
  // Other files are recognised as tiles by their .tsv ending, so a quilt is protected only by
  // being in `kept`.
  if (wouldReplaceATile(folder, header, kept))
    exportRefused("the header " + header + " would replace a tile");
  try {
    ReplacementFile replacement(folder / header);
    replacement.write(text);
    replacement.commit();
  } catch (const Failure& failure) {
    exportFails("writing " + header + ": " + failureText(failure));
  }
}

void exportQuiltHeader(const CHeaderExportOptions& options, const std::string& quiltArgument,
                       const std::filesystem::path& folder) {
  Files files(folder);
  const std::string quiltName = shownNameOf(quiltArgument);
  std::optional<QuiltHeader> header;
  std::vector<std::filesystem::path> kept;
  try {
    const std::string quiltFolder = folderPartOf(quiltArgument);
    // Has to come before any reading, as the quilt and its tiles are looked up from the quilt's
    // own folder.
    if (!quiltFolder.empty()) files.enterFolder(quiltFolder);
    const std::string quiltFile = lastComponentOf(quiltArgument);
    const QuiltReading reading = readQuiltFile(files, quiltFile);
    if (!reading.quilt) exportFails("opening " + quiltArgument + ": " + quiltProblemText(reading));
    kept.push_back(files.resolve(quiltFile));
    header = quiltHeader(files, *reading.quilt, quiltName,
                         options.identifier.value_or(cIdentifierFor(quiltName)), options.palette);
    // The order can hold empty places, which name no file to protect.
    for (const std::string& tile : header->order.places)
      if (!tile.empty()) kept.push_back(files.resolve(tile));
  } catch (Failure& failure) {
    if (failure.fileName().empty()) failure.setContext("reading", quiltArgument);
    exportFails(failureLine(failure));
  } catch (const TilesetOrderError& error) {
    exportFails("reading " + folderPartOf(quiltArgument) + std::string(kTilesetOrderFile) + ": " +
                error.what());
  } catch (const QuiltHeaderError& error) {
    exportFails(quiltArgument + ": " + error.what());
  }
  writeHeader(folder, options.header, header->text, kept);
  // The tile order is stored only after the header is written, so a refused or failed write leaves
  // the stored numbering as it was.
  if (!header->orderChanged) return;
  try {
    writeTilesetOrder(files, header->order);
  } catch (const Failure& failure) {
    exportFails(failureLine(failure) + "; the header is written, but its numbers are not kept");
  }
}

void exportTilesHeader(const CHeaderExportOptions& options, std::span<const std::string> arguments,
                       const std::filesystem::path& folder) {
  Files files(folder);
  std::vector<HeaderTile> tiles;
  // The list must not be empty. exportHeader lets a single argument through to here only when it
  // is a folder, so a count of one means a whole folder.
  const bool wholeFolder = arguments.size() == 1;
  const std::string tilesFolder = wholeFolder ? withSeparator(arguments.front())
                                              : folderPartOf(tileFileNameOf(arguments.front()));
  try {
    if (wholeFolder) files.enterFolder(tilesFolder);
    // An empty list stands for every tile of the folder just entered.
    tiles = readHeaderTiles(files, wholeFolder ? std::span<const std::string>() : arguments);
  } catch (Failure& failure) {
    if (failure.fileName().empty()) failure.setContext("listing", arguments.front());
    exportFails(failureLine(failure));
  } catch (const TilesetOrderError& error) {
    exportFails("reading " + tilesFolder + std::string(kTilesetOrderFile) + ": " + error.what());
  } catch (const TilesHeaderError& error) {
    exportRefused(error.what());
  }
  if (tiles.empty()) exportFails("no tiles in " + arguments.front());
  std::vector<std::filesystem::path> kept;
  for (const HeaderTile& tile : tiles) kept.push_back(files.resolve(tile.fileName));
  // The default comes from the output's name, as no single tile can name the array: "out/cave.h"
  // starts from CAVE.
  const std::string identifier =
      options.identifier.value_or(cIdentifierFor(shownNameOf(options.header)));
  writeHeader(folder, options.header, tilesCHeaderText(tiles, identifier, options.palette), kept);
}

}  // namespace

void exportHeader(const CHeaderExportOptions& options, std::span<const std::string> arguments,
                  const std::filesystem::path& folder) {
  if (arguments.size() > 1) {
    // Checks the whole list before anything is exported, so a quilt or folder is refused wherever
    // it stands in it.
    for (const std::string& argument : arguments) {
      if (isQuiltFileName(argument) || isFolder(folder, argument))
        exportRefused("--export-c takes a QUILT or a FOLDER alone, not with other files");
    }
  }
  // Tested before isFolder, so an argument with a quilt's name is read as a quilt even if a folder
  // has that name.
  if (arguments.size() == 1 && isQuiltFileName(arguments.front()))
    return exportQuiltHeader(options, arguments.front(), folder);
  if (arguments.size() == 1 && !isFolder(folder, arguments.front()))
    return exportTileHeader(options, arguments.front(), folder);
  exportTilesHeader(options, arguments, folder);
}

}  // namespace qw
