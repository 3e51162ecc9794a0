#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "cli/CommandLine.h"
#include "platform/Files.h"

namespace qw {

// The files of the folder a file named on the command line is in (from `folder`, each component
// of its path matched without case).
std::unique_ptr<Files> filesBeside(const std::filesystem::path& folder, std::string_view file);

// --export-png of a quilt file: the quilt at actual size with its folder's transparent colour.
// Ends the run (ProgramExit) as the tile's picture export does, and with RunEnd::ExportFailed
// when a cell names a missing tile.
void exportQuiltPicture(const PngExportOptions& options, std::string_view quiltArgument,
                        const std::filesystem::path& folder);

// --export-tmx: the quilt as a Tiled map with its tileset and sheet beside it, all written or
// none; the folder then keeps the tiles' numbers, as --export-sheet does. Ends the run
// (ProgramExit) with RunEnd::ExportFailed when the quilt or a tile cannot be read, a cell names
// a missing tile, the folder has no tiles or kept order, or a file cannot be written, and with
// RunEnd::ExportRefused when a file would replace a tile or the quilt.
void exportQuiltMap(const std::string& map, std::string_view quiltArgument,
                    const std::filesystem::path& folder);

}  // namespace qw
