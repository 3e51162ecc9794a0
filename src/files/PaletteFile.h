#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qw {

// The palette files other tools read: GIMP's (.gpl), Paint Shop Pro's JASC (.pal), one RRGGBB a
// line (.hex) and Photoshop's colour table (.act, 768 bytes).
enum class PaletteFormat { kGimp, kJasc, kHex, kPhotoshop };

// The format a file name asks for by its extension, without case; none for any other.
std::optional<PaletteFormat> paletteFormatFor(std::string_view fileName);

// The default palette as the exports show it, each component stretched to 0..255, in the format.
std::string paletteFileBytes(PaletteFormat format);

// Writes the palette beside `path` and renames it over it once complete.
void writePaletteFile(const std::filesystem::path& path, PaletteFormat format);

}  // namespace qw
