#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/PaletteFile.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::TempFolder;

// A few colours of the standard VGA palette as 8-bit components (each 6-bit one stretched so
// that 63 is 255): black, the first blue, brown, a grey, the bright blue and red of the first
// hue ring, and the black at the end.
struct KnownColour {
  int index;
  int red, green, blue;
};
const std::vector<KnownColour> kKnownColours = {
    {0, 0, 0, 0},    {1, 0, 0, 170},  {6, 170, 85, 0}, {20, 56, 56, 56},
    {32, 0, 0, 255}, {40, 255, 0, 0}, {255, 0, 0, 0},
};

// The line of a colour in a text format: the lines after `headerLines`, one a colour.
std::string lineOf(const std::string& text, int headerLines, int index, std::string_view end) {
  std::size_t at = 0;
  for (int line = 0; line < headerLines + index; ++line) at = text.find(end, at) + end.size();
  return text.substr(at, text.find(end, at) + end.size() - at);
}

int lineCount(const std::string& text, std::string_view end) {
  int count = 0;
  for (std::size_t at = text.find(end); at != std::string::npos; at = text.find(end, at + 1))
    ++count;
  return count;
}

std::string formatted(const char* format, const KnownColour& colour) {
  char line[64];
  std::snprintf(line, sizeof line, format, colour.red, colour.green, colour.blue, colour.index);
  return line;
}

struct FormatCase {
  const char* fileName;
  std::string start;    // what the file begins with
  std::size_t length;   // its bytes; 0 when it depends on the numbers' digits
  const char* lineEnd;  // of a text format; none for the colour table
  int headerLines;
  const char* colourLine;  // printf format of red, green, blue and the index
};

TEST(PaletteFile, EveryFormatHoldsThe256ColoursByteForByte) {
  const std::vector<FormatCase> table = {
      {"vga.gpl", "GIMP Palette\nName: Quiltworks VGA\nColumns: 16\n#\n", 5570, "\n", 4,
       "%3d %3d %3d\tIndex %d\n"},
      {"VGA.PAL", "JASC-PAL\r\n0100\r\n256\r\n", 0, "\r\n", 3, "%d %d %d\r\n"},
      {"vga.Hex", "000000\n0000aa\n00aa00\n", 256 * 7, "\n", 0, "%02x%02x%02x\n"},
      {"vga.act", std::string(3, '\0') + "\0\0\xAA", 768, nullptr, 0, nullptr},
  };
  for (const FormatCase& format : table) {
    SCOPED_TRACE(format.fileName);
    const std::optional<PaletteFormat> kind = paletteFormatFor(format.fileName);
    ASSERT_TRUE(kind);
    const std::string bytes = paletteFileBytes(*kind);
    EXPECT_TRUE(bytes.starts_with(format.start));
    if (format.length != 0) {
      EXPECT_EQ(bytes.size(), format.length);
    }
    if (format.lineEnd == nullptr) {
      for (const KnownColour& colour : kKnownColours) {
        const std::size_t at = static_cast<std::size_t>(colour.index) * 3;
        EXPECT_EQ(static_cast<unsigned char>(bytes[at]), colour.red) << colour.index;
        EXPECT_EQ(static_cast<unsigned char>(bytes[at + 1]), colour.green) << colour.index;
        EXPECT_EQ(static_cast<unsigned char>(bytes[at + 2]), colour.blue) << colour.index;
      }
      continue;
    }
    EXPECT_EQ(lineCount(bytes, format.lineEnd), format.headerLines + 256);
    EXPECT_TRUE(bytes.ends_with(format.lineEnd));
    for (const KnownColour& colour : kKnownColours)
      EXPECT_EQ(lineOf(bytes, format.headerLines, colour.index, format.lineEnd),
                formatted(format.colourLine, colour));
  }
}

TEST(PaletteFile, OnlyTheFourExtensionsNameAFormat) {
  for (const char* known : {"a.gpl", "A.GPL", "dir/x.pal", "x.HEX", "p.Act", "a.b.gpl"})
    EXPECT_TRUE(paletteFormatFor(known)) << known;
  for (const char* unknown : {"", "gpl", ".gpl", "a.txt", "a.gpl.bak", "a.png", "a.h", "agpl"})
    EXPECT_FALSE(paletteFormatFor(unknown)) << unknown;
}

TEST(PaletteFile, ReplacesAnOldFileWhole) {
  TempFolder folder;
  folder.write("old.act", std::string(2000, 'x'));
  writePaletteFile(folder / "old.act", PaletteFormat::kPhotoshop);
  EXPECT_EQ(folder.read("old.act"), paletteFileBytes(PaletteFormat::kPhotoshop));
}

}  // namespace
}  // namespace qw
