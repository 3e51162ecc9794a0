#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/Failure.h"

namespace qw {

// The end of an export that cannot be done (RunEnd::ExportFailed) or that would replace a tile
// (RunEnd::ExportRefused), with its message.
[[noreturn]] void exportFails(const std::string& message);
[[noreturn]] void exportRefused(const std::string& message);

// "File not found (53)".
std::string failureText(const Failure& failure);

// Whether writing `output` (a path from `folder`) would replace a tile: one of `tiles`, whatever
// its name, or any existing tile file, quilt file or tileset order, links followed. Names are
// matched without case, as the editor matches them, so "cave.tsv" is the tile CAVE.TSV.
bool wouldReplaceATile(const std::filesystem::path& folder, std::string_view output,
                       std::span<const std::filesystem::path> tiles);

}  // namespace qw
