#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "cli/CommandLine.h"

namespace qw {

// --export-c with its arguments, each naming one file from `folder`: one TILE as
// exportTileHeader writes it; a QUILT (a .quilt file) as its map and the tiles it uses, from the
// quilt's folder; several TILEs or a FOLDER as one array of tiles. Ends the run (ProgramExit)
// when something cannot be read or written (RunEnd::ExportFailed), or when the header would
// replace a tile or a quilt, or the tiles lie in two folders (RunEnd::ExportRefused).
void exportHeader(const CHeaderExportOptions& options, std::span<const std::string> arguments,
                  const std::filesystem::path& folder);

}  // namespace qw
