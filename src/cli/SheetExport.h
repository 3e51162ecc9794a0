#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/CommandLine.h"

namespace qw {

// --export-sheet: every tile file of the folder `folderArgument` names (from `folder`; `folder`
// itself when empty), each in the place of its kept number, into one tileset picture with its
// TSX file beside it; the folder then keeps the numbers, and the transparent colour when one
// is given (kNoTransparentColour takes it back). The exit status: 0 when both are written; 1, with
// one line on `errors`, when the folder holds no tiles, its kept order is damaged, a tile cannot
// be read or a file not written, and then neither file changes, or when the order cannot be
// kept after both are written; 2 when either file would replace a tile.
int exportTileSheet(const SheetExportOptions& options, std::string_view folderArgument,
                    const std::filesystem::path& folder, std::ostream& errors,
                    std::optional<int> transparent = std::nullopt);

}  // namespace qw
