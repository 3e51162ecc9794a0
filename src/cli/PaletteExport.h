#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace qw {

// --export-palette: the default palette in the format the name's extension asks for (the
// command line has checked it), at `file` from `folder`. The exit status: 0 when it is written;
// 1, with one line on `errors`, when it cannot be; 2 when it would replace a tile.
int exportPalette(const std::string& file, const std::filesystem::path& folder,
                  std::ostream& errors);

}  // namespace qw
