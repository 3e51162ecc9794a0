#pragma once

#include <filesystem>
#include <ostream>
#include <string_view>

#include "cli/CommandLine.h"

namespace qw {

// --export-c: reads the tile named by `tileArgument` in `folder` as --export-png does and
// writes it as a C header. The exit status: 0 when the header is written; 1, with one line on
// `errors`, when the tile cannot be read or the header not written; 2 when the header would
// replace a tile.
int exportTileHeader(const CHeaderExportOptions& options, std::string_view tileArgument,
                     const std::filesystem::path& folder, std::ostream& errors);

}  // namespace qw
