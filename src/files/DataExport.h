#pragma once

#include <string>
#include <string_view>

#include "editor/EditorState.h"
#include "platform/Files.h"

namespace qw {

// The tile as 15 BASIC "DATA " lines, one a row from the top; each value printed as a BASIC
// PRINT prints a number (a blank or "-" before it, a blank after), values separated by commas,
// lines ended by CR LF.
std::string dataFileText(const TileGrid& tile);

void writeDataFile(Files& files, std::string_view name, const TileGrid& tile);

}  // namespace qw
