#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "editor/Quilt.h"
#include "platform/Files.h"

namespace qw {

// The quilt file, text with CR LF line ends:
//   quiltworks quilt 1
//   size WIDTH HEIGHT
//   cell X Y PLACEMENT NAME      one line for each cell that is not empty
//   end
// PLACEMENT is r0, r90, r180 or r270 (quarter turns clockwise), or m0 ... m270 for the tile
// mirrored left to right before it is turned. NAME is the tile's file name in the quilt's folder,
// every byte outside ! to ~, and % itself, written as %XX. The closing "end" tells a whole file
// from a cut one.
inline constexpr std::string_view kQuiltExtension = ".quilt";
inline constexpr std::size_t kMaxQuiltFileBytes = 64u << 20;
inline constexpr std::size_t kMaxQuiltLineBytes = 1024;
inline constexpr std::size_t kMaxTileNameBytes = 255;

std::string quiltFileText(const Quilt& quilt);

// What reading a quilt found: the quilt, or what is wrong and on which line (0 for the file as
// a whole).
struct QuiltReading {
  std::optional<Quilt> quilt;
  std::string problem;
  int line = 0;
};

// Bytes in, a quilt or a problem out; never more than the sizes above allow.
QuiltReading parseQuiltText(std::string_view text);

// The problem as one line for the user: "line 3: a cell outside the quilt".
std::string quiltProblemText(const QuiltReading& reading);

// Writes the quilt; the file services replace an existing file only once it is complete.
void writeQuiltFile(Files& files, std::string_view name, const Quilt& quilt);

// Reads and parses the file; a file past kMaxQuiltFileBytes is refused unread. Failures to open
// or read the file are raised as numbered failures, as for a tile.
QuiltReading readQuiltFile(Files& files, std::string_view name);

// Whether a file name is a quilt's, by its extension, without case.
bool isQuiltFileName(std::string_view name);

}  // namespace qw
