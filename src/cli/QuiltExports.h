#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/CommandLine.h"
#include "platform/Files.h"

namespace qw {

// The files of the folder a file named on the command line is in (from `folder`, each component
// of its path matched without case).
std::unique_ptr<Files> filesBeside(const std::filesystem::path& folder, std::string_view file);

// --export-png of a quilt file: the quilt at actual size with its folder's transparent colour.
// The exit status as the tile's picture export has it, and 1 when a cell names a missing tile.
int exportQuiltPicture(const PngExportOptions& options, std::string_view quiltArgument,
                       const std::filesystem::path& folder, std::ostream& errors);

// --export-tmx: the quilt as a Tiled map with its tileset and sheet beside it, all written or
// none; the folder then keeps the tiles' numbers, as --export-sheet does. The exit status: 0 when
// written; 1, with one line on `errors`, when the quilt or a tile cannot be read, a cell names a
// missing tile, the folder has no tiles or kept order, or a file cannot be written; 2 when a
// file would replace a tile or the quilt.
int exportQuiltMap(const std::string& map, std::string_view quiltArgument,
                   const std::filesystem::path& folder, std::ostream& errors);

}  // namespace qw
