#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string>

#include "cli/CommandLine.h"

namespace qw {

// --export-c with its arguments, each naming one file from `folder`: one TILE as
// exportTileHeader writes it; a QUILT (a .quilt file) as its map and the tiles it uses, from the
// quilt's folder; several TILEs or a FOLDER as one array of tiles. The exit status: 0 when the
// header is written; 1, with one line on `errors`, when something cannot be read or written;
// 2 when the header would replace a tile or a quilt, or when the tiles lie in two folders.
int exportHeader(const CHeaderExportOptions& options, std::span<const std::string> arguments,
                 const std::filesystem::path& folder, std::ostream& errors);

}  // namespace qw
