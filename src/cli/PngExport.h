#pragma once

#include <filesystem>
#include <ostream>
#include <string_view>

#include "cli/CommandLine.h"

namespace qw {

// --export-png: reads the tile named by `tileArgument` in `folder` (".TSV" added when its file
// name has no dot) and writes it as a picture, without a window. The exit status: 0 when the
// picture is written; 1, with one line on `errors`, when the tile cannot be read or the
// picture not written; 2 when the picture would replace a tile, this one or another.
int exportTilePng(const PngExportOptions& options, std::string_view tileArgument,
                  const std::filesystem::path& folder, std::ostream& errors);

}  // namespace qw
