/*
 * Carries out the quilt export from the key press to the status line. exportNamedQuilt builds the
 * outputs in memory, refuses them if one would land on a tile or a quilt, writes them together and
 * then keeps the tileset order. exportQuiltCommand first makes sure the quilt has a file name,
 * since the outputs are named after it, and turns each exception it catches into a short status
 * text and a fuller program line.
 */
#include "files/QuiltExportCommand.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "files/QuiltCHeader.h"
#include "files/QuiltExport.h"
#include "files/QuiltFile.h"
#include "files/QuiltFileCommands.h"
#include "files/TileSheet.h"
#include "files/TilesetOrder.h"
#include "platform/Failure.h"
#include "platform/TerminalText.h"

namespace qw {
namespace {

bool isTileOrQuiltName(std::string_view name) {
  return isTileFileName(name) || isQuiltFileName(name);
}

// A name whose file, links followed, is a tile or a quilt: the export writes through links.
std::optional<std::string> replacedTileOrQuilt(Files& files, std::span<const NamedBytes> outputs) {
  for (const NamedBytes& output : outputs) {
    std::error_code unknown;
    // The weak form also accepts a path whose file does not exist yet, as on a first export. A
    // quilt.h that is a link to A.tsv resolves to A.tsv and is refused.
    const std::filesystem::path target =
        std::filesystem::weakly_canonical(files.resolve(output.name), unknown);
    if (!unknown && isTileOrQuiltName(target.filename().string())) return output.name;
  }
  return std::nullopt;
}

std::string failed(const std::string& line, const std::string& shown) {
  writeProgramLine(line);
  return shown;
}

// Needs at least one output. The export makes five, so for q.quilt this reads WROTE q.tmx AND 4
// MORE FILES.
std::string written(std::span<const NamedBytes> outputs) {
  return "WROTE " + outputs.front().name + " AND " + std::to_string(outputs.size() - 1) +
         " MORE FILES";
}

std::string exportNamedQuilt(Editor& editor) {
  Files& files = editor.files();
  const QuiltSession& session = *editor.quilt;
  TileSheet sheet = readTileSheet(files, {});
  if (sheet.fileNames.empty()) return "NO TILES IN THIS FOLDER";
  const std::vector<NamedBytes> outputs =
      quiltScreenExports(files, session.quilt, session.fileName, sheet);
  if (const std::optional<std::string> refused = replacedTileOrQuilt(files, outputs))
    return failed(*refused + " would replace a tile or a quilt",
                  "WOULD REPLACE A TILE: " + *refused);
  files.writeTogether(outputs);
  // Kept only once the files are written, so a refused or failed export does not store numbers
  // that no exported file uses.
  keepTilesetOrder(files, sheet);
  return written(outputs);
}

}  // namespace

std::string exportQuiltCommand(Editor& editor) {
  if (editor.quilt->fileName.empty()) saveQuiltAsDialog(editor);
  // Asked again because the dialog can end without giving the quilt a name.
  if (editor.quilt->fileName.empty()) return "THE QUILT HAS NO FILE YET";
  try {
    return exportNamedQuilt(editor);
  } catch (const MissingQuiltTile& missing) {
    return failed(missing.what(), "MISSING: " + missing.tile());
  } catch (const QuiltHeaderError& error) {
    return failed(error.what(), "NOT WRITTEN: " + editor.quilt->fileName);
  } catch (const TilesetOrderError& error) {
    return failed("reading " + std::string(kTilesetOrderFile) + ": " + error.what(),
                  "DAMAGED " + std::string(kTilesetOrderFile));
  } catch (const Failure& failure) {
    // The failure may have come with a file still open, so the files are closed before the message
    // is made.
    editor.files().closeAllFiles();
    const std::string code = " (" + std::to_string(failure.code()) + ")";
    return failed(failure.operation() + " " + failure.fileName() + ": " +
                      std::string(failureMessage(failure.code())) + code,
                  (failure.operation() == "writing" ? "NOT WRITTEN: " : "CANNOT READ ") +
                      failure.fileName() + code);
  }
}

}  // namespace qw
