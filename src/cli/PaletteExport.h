#pragma once

#include <filesystem>
#include <string>

namespace qw {

// --export-palette: the default palette in the format the name's extension asks for (the
// command line has checked it), at `file` from `folder`. Ends the run (ProgramExit) when it
// cannot be written (RunEnd::ExportFailed) or would replace a tile (RunEnd::ExportRefused).
void exportPalette(const std::string& file, const std::filesystem::path& folder);

}  // namespace qw
