/*
 * Turns the default palette into the bytes of one of four palette formats and writes them to disk.
 * The extension of a file name picks the format; the palette is then flattened into 768 component
 * bytes, which each format prints as text or copies as they are. Nothing here depends on a picture
 * or on the screen's current colours.
 */
#include "files/PaletteFile.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/FileNames.h"
#include "platform/ReplacementFile.h"
#include "platform/Screen.h"
#include "platform/ScreenImage.h"

namespace qw {
namespace {

constexpr std::pair<std::string_view, PaletteFormat> kExtensions[] = {
    {".gpl", PaletteFormat::kGimp},
    {".pal", PaletteFormat::kJasc},
    {".hex", PaletteFormat::kHex},
    {".act", PaletteFormat::kPhotoshop},
};

using Rgb = std::array<std::uint8_t, 256 * 3>;

// One line per colour, from a printf format of its three components.
std::string colourLines(const Rgb& palette, const char* format) {
  std::string text;
  for (std::size_t at = 0; at < palette.size(); at += 3) {
    // The longest line, "255 255 255\r\n", takes 13 characters and the closing zero, so 32 bytes
    // never cut one short.
    char line[32];
    std::snprintf(line, sizeof line, format, palette[at], palette[at + 1], palette[at + 2]);
    text += line;
  }
  return text;
}

std::string gimpPalette(const Rgb& palette) {
  std::string text = "GIMP Palette\nName: Quiltworks VGA\nColumns: 16\n#\n";
  for (std::size_t colour = 0; colour < 256; ++colour) {
    char line[40];
    std::snprintf(line, sizeof line, "%3u %3u %3u\tIndex %zu\n", palette[colour * 3],
                  palette[colour * 3 + 1], palette[colour * 3 + 2], colour);
    text += line;
  }
  return text;
}

}  // namespace

std::optional<PaletteFormat> paletteFormatFor(std::string_view fileName) {
  for (const auto& [extension, format] : kExtensions) {
    // The name must be longer than the extension, so a bare ".gpl" has no format.
    if (fileName.size() > extension.size() &&
        sameNameIgnoringCase(fileName.substr(fileName.size() - extension.size()), extension))
      return format;
  }
  return std::nullopt;
}

std::string paletteFileBytes(PaletteFormat format) {
  const Rgb palette = rgbPalette(defaultPalette());
  switch (format) {
    case PaletteFormat::kGimp:
      return gimpPalette(palette);
    case PaletteFormat::kJasc:
      return "JASC-PAL\r\n0100\r\n256\r\n" + colourLines(palette, "%u %u %u\r\n");
    case PaletteFormat::kHex:
      return colourLines(palette, "%02x%02x%02x\n");
    case PaletteFormat::kPhotoshop:
      // The raw components alone, 256 times 3 bytes, with no heading or count.
      return std::string(palette.begin(), palette.end());
  }
  return {};
}

void writePaletteFile(const std::filesystem::path& path, PaletteFormat format) {
  // The bytes go to the replacement first; commit comes last, so a failure while writing never
  // reaches it.
  ReplacementFile replacement(path);
  replacement.write(paletteFileBytes(format));
  replacement.commit();
}

}  // namespace qw
