// Tileset exports over a folder whose tiles come and go: each kept tile keeps its number.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "cli/CommandLine.h"
#include "cli/SheetExport.h"
#include "editor/EditorState.h"
#include "files/TileFile.h"
#include "platform/Screen.h"
#include "platform/ScreenImage.h"
#include "support/PngReadBack.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::TempFolder;

// One colour throughout, so that a single pixel of the exported sheet tells which tile lies at a
// place.
TileGrid solidTile(float colour) {
  TileGrid tile;
  tile.fill(colour);
  return tile;
}

// The tile numbers of the tileset file, by the names it gives them.
std::map<std::string, int> numbersIn(const std::string& xml) {
  std::map<std::string, int> numbers;
  // Each search starts one past the last match, or the same tag would be found again without end.
  for (std::size_t at = xml.find("<tile id=\""); at != std::string::npos;
       at = xml.find("<tile id=\"", at + 1)) {
    // The searched text is 10 characters long, so the number starts right behind its quote, and
    // stoi stops at the closing quote.
    const int id = std::stoi(xml.substr(at + 10));
    // The first value attribute behind the tag is taken as the tile's name; 7 is the length of
    // value=" itself.
    const std::size_t value = xml.find("value=\"", at) + 7;
    numbers[xml.substr(value, xml.find('"', value) - value)] = id;
  }
  return numbers;
}

// Call this only for an attribute that is present, since a failed search isn't noticed here;
// absence is tested on the text itself. The leading space keeps a name from matching the tail of a
// longer one, and the 3 counts that space, the equals sign and the opening quote.
std::string attribute(const std::string& xml, const std::string& name) {
  const std::size_t at = xml.find(" " + name + "=\"") + name.size() + 3;
  return xml.substr(at, xml.find('"', at) - at);
}

struct Export {
  std::string xml;
  testing::DecodedPng png;
};

// Each call writes the same two file names again, so what is returned is read back at once and
// stays comparable with later exports. The checks on the export are EXPECT, since ASSERT can't be
// used in a function that returns a value.
Export exported(const TempFolder& folder, std::optional<int> transparent = std::nullopt) {
  std::ostringstream errors;
  EXPECT_EQ(exportTileSheet({"out.png", 4, 0}, "", folder.path(), errors, transparent), 0)
      << errors.str();
  return {folder.read("out.tsx"), testing::readPng(folder / "out.png")};
}

// The colour in the top pixel row of a place, 7 pixels in, for sheets of four columns of 15-pixel
// tiles. Place 5 is row 1, column 1: 15 * width + 15 + 7.
int pixelOfPlace(const testing::DecodedPng& png, int place) {
  return png.pixels[static_cast<std::size_t>((place / 4) * 15 * png.width + (place % 4) * 15 + 7)];
}

TEST(TilesetNumbers, StayWithTheirTilesAsTilesAreAddedDeletedAndRenamed) {
  const TempFolder folder;
  folder.write("tile10.tsv", tileFileText(solidTile(10)));
  folder.write("tile2.tsv", tileFileText(solidTile(2)));
  // These two names differ only behind their first dot, so a name cut there would make both v1.
  folder.write("v1.2.tsv", tileFileText(solidTile(12)));
  folder.write("v1.3.tsv", tileFileText(solidTile(13)));
  const Export first = exported(folder);
  // Numbers inside names count by value: tile2 comes before tile10, which plain character order
  // would turn round.
  const std::map<std::string, int> start = {{"tile2", 0}, {"tile10", 1}, {"v1.2", 2}, {"v1.3", 3}};
  EXPECT_EQ(numbersIn(first.xml), start);

  std::filesystem::remove(folder / "tile2.tsv");
  // A rename looks like one tile deleted and another added: v1.2 gives up place 2, and grass gets
  // a new one.
  std::filesystem::rename(folder / "v1.2.tsv", folder / "grass.tsv");
  folder.write("A.tsv", tileFileText(solidTile(1)));
  const Export second = exported(folder);
  // The new tiles go behind the highest number in name order, A at 4 and grass at 5; the freed 0
  // and 2 aren't filled.
  const std::map<std::string, int> after = {{"tile10", 1}, {"v1.3", 3}, {"A", 4}, {"grass", 5}};
  EXPECT_EQ(numbersIn(second.xml), after);
  EXPECT_EQ(attribute(second.xml, "tilecount"), "8");  // two rows of four, as Tiled counts
  EXPECT_EQ(pixelOfPlace(second.png, 0), 0);           // the deleted tile's place is empty
  EXPECT_EQ(pixelOfPlace(second.png, 1), 10);
  EXPECT_EQ(pixelOfPlace(second.png, 2), 0);
  EXPECT_EQ(pixelOfPlace(second.png, 3), 13);
  EXPECT_EQ(pixelOfPlace(second.png, 4), 1);
  EXPECT_EQ(pixelOfPlace(second.png, 5), 12);

  // Unchanged, a third export numbers as the second.
  EXPECT_EQ(numbersIn(exported(folder).xml), after);
}

TEST(TilesetNumbers, ADamagedOrderFileStopsTheExportWithoutRenumbering) {
  const TempFolder folder;
  folder.write("a.tsv", tileFileText(solidTile(1)));
  // One place means that only place 0 exists, so place 5 on the third line is out of range.
  folder.write("tileset.order", "quiltworks tileset 1\r\nplaces 1\r\nplace 5 a.tsv\r\nend\r\n");
  std::ostringstream errors;
  EXPECT_EQ(exportTileSheet({"out.png", std::nullopt, 0}, "", folder.path(), errors), 1);
  EXPECT_EQ(errors.str(),
            "quiltworks: reading tileset.order: line 3: a place outside the tileset\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "out.png"));
}

// The alpha table of the PNG's tRNS chunk, empty without one.
std::string alphasOf(const std::string& png) {
  // A PNG chunk is a four-byte big-endian length, a four-byte type and then the data, so the
  // length stands just before the type.
  const std::size_t type = png.find("tRNS");
  if (type == std::string::npos || type < 4) return {};
  std::size_t length = 0;
  for (std::size_t i = type - 4; i < type; ++i)
    length = length * 256 + static_cast<unsigned char>(png[i]);
  return png.substr(type + 4, length);
}

TEST(TilesetNumbers, ATransparentColourIsKeptForTheFolderUntilItIsTakenBack) {
  const TempFolder folder;
  folder.write("a.tsv", tileFileText(solidTile(5)));
  folder.write("b.tsv", tileFileText(solidTile(9)));
  // This first export fixes a at 0 and b at 1; without it b would be numbered 0 once a is gone.
  exported(folder);
  std::filesystem::remove(folder / "a.tsv");  // place 0 is empty from now on

  const Export chosen = exported(folder, 5);
  // The table ends at the transparent index, 5, so it has six entries. The explicit length is
  // needed because the last byte is a zero, which would end a plain C string.
  EXPECT_EQ(alphasOf(folder.read("out.png")), std::string("\xFF\xFF\xFF\xFF\xFF\x00", 6));
  const auto palette = rgbPalette(defaultPalette());
  // Six hex digits and the closing zero fit in 8. The palette holds three bytes a colour, so index
  // 5 starts at byte 15.
  char colour[8];
  std::snprintf(colour, sizeof colour, "%02x%02x%02x", palette[15], palette[16], palette[17]);
  EXPECT_EQ(attribute(chosen.xml, "trans"), colour);
  EXPECT_EQ(pixelOfPlace(chosen.png, 0), 5);  // the empty place, and the rest of the row
  EXPECT_EQ(pixelOfPlace(chosen.png, 1), 9);
  EXPECT_EQ(pixelOfPlace(chosen.png, 3), 5);

  // No colour is given here, which differs from asking for none: the earlier choice has to hold.
  const Export kept = exported(folder);
  EXPECT_EQ(attribute(kept.xml, "trans"), colour);
  EXPECT_EQ(alphasOf(folder.read("out.png")).size(), 6u);

  const Export none = exported(folder, kNoTransparentColour);
  EXPECT_EQ(none.xml.find(" trans="), std::string::npos);
  EXPECT_TRUE(alphasOf(folder.read("out.png")).empty());
  EXPECT_EQ(pixelOfPlace(none.png, 0), 0);
  EXPECT_EQ(numbersIn(none.xml), (std::map<std::string, int>{{"b", 1}}));
}

TEST(TilesetNumbers, TheTransparentOptionTakesAnIndexOrNoneWithTheSheetOnly) {
  const std::vector<const char*> given = {"--export-sheet", "s.png", "--transparent", "255"};
  EXPECT_EQ(parseProgramOptions(given).transparentColour, 255);
  const std::vector<const char*> none = {"--transparent", "none", "--export-sheet", "s.png"};
  EXPECT_EQ(parseProgramOptions(none).transparentColour, kNoTransparentColour);
  // One above the range, one below it, and one valid index without a sheet to export.
  for (const std::vector<const char*>& bad :
       {std::vector<const char*>{"--export-sheet", "s.png", "--transparent", "256"},
        std::vector<const char*>{"--export-sheet", "s.png", "--transparent", "-1"},
        std::vector<const char*>{"--transparent", "3", "cave"}})
    EXPECT_THROW(parseProgramOptions(bad), UsageError) << bad[2];
}

}  // namespace
}  // namespace qw
