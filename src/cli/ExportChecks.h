#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/Failure.h"

namespace qw {

// The exit statuses of the exports.
constexpr int kExported = 0;
constexpr int kCannotExport = 1;
constexpr int kExportRefused = 2;

// "File not found (53)".
std::string failureText(const Failure& failure);

// Whether writing `output` (a path from `folder`) would replace a tile: one of `tiles`, whatever
// its name, or any existing tile file, links followed. Names are matched without case, as the
// editor matches them, so "cave.tsv" is the tile CAVE.TSV.
bool wouldReplaceATile(const std::filesystem::path& folder, std::string_view output,
                       std::span<const std::filesystem::path> tiles);

}  // namespace qw
