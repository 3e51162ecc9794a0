#pragma once

#include <filesystem>
#include <string_view>

#include "cli/CommandLine.h"

namespace qw {

// --export-c: reads the tile named by `tileArgument` in `folder` as --export-png does and
// writes it as a C header. Ends the run (ProgramExit) when the tile cannot be read or the header
// not written (RunEnd::ExportFailed), or when the header would replace a tile
// (RunEnd::ExportRefused).
void exportTileHeader(const CHeaderExportOptions& options, std::string_view tileArgument,
                      const std::filesystem::path& folder);

}  // namespace qw
