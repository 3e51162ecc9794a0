#pragma once

#include <filesystem>
#include <ostream>
#include <string_view>

#include "app/CommandLine.h"

namespace qw {

// --export-sheet: every tile file of the folder `folderArgument` names (from `folder`; `folder`
// itself when empty), in the file picker's order, into one tileset picture with its TSX file
// beside it. The exit status: 0 when both are written; 1, with one line on `errors`, when the
// folder holds no tiles, a tile cannot be read or a file not written, and then neither file
// changes; 2 when either file would replace a tile.
int exportTileSheet(const SheetExportOptions& options, std::string_view folderArgument,
                    const std::filesystem::path& folder, std::ostream& errors);

}  // namespace qw
