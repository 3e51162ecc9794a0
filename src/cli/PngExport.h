#pragma once

#include <filesystem>
#include <string_view>

#include "cli/CommandLine.h"

namespace qw {

// --export-png: reads the tile named by `tileArgument` in `folder` (".TSV" added when its file
// name has no dot) and writes it as a picture, without a window. Ends the run (ProgramExit) when
// the tile cannot be read or the picture not written (RunEnd::ExportFailed), or when the picture
// would replace a tile, this one or another (RunEnd::ExportRefused).
void exportTilePng(const PngExportOptions& options, std::string_view tileArgument,
                   const std::filesystem::path& folder);

}  // namespace qw
