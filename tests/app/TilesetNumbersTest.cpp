// Tileset exports over a folder whose tiles come and go: each kept tile keeps its number.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "app/SheetExport.h"
#include "editor/EditorState.h"
#include "files/TileFile.h"
#include "support/PngReadBack.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::TempFolder;

// With a single colour over the whole tile, one pixel of the sheet is enough to tell which tile
// stands in a place.
TileGrid solidTile(float colour) {
  TileGrid tile;
  tile.fill(colour);
  return tile;
}

// The tile numbers of the tileset file, by the names it gives them.
std::map<std::string, int> numbersIn(const std::string& xml) {
  std::map<std::string, int> numbers;
  // Each search starts one character past the last match, so the loop moves on and ends when no
  // tile element is left.
  for (std::size_t at = xml.find("<tile id=\""); at != std::string::npos;
       at = xml.find("<tile id=\"", at + 1)) {
    // The 10 skips the searched text itself; stoi then reads the digits and stops at the closing
    // quote.
    const int id = std::stoi(xml.substr(at + 10));
    const std::size_t value = xml.find("value=\"", at) + 7;
    numbers[xml.substr(value, xml.find('"', value) - value)] = id;
  }
  return numbers;
}

std::string attribute(const std::string& xml, const std::string& name) {
  // The added 3 covers the leading blank, the equals sign and the opening quote. The blank keeps a
  // longer attribute name that merely ends in this name from matching.
  const std::size_t at = xml.find(" " + name + "=\"") + name.size() + 3;
  return xml.substr(at, xml.find('"', at) - at);
}

struct Export {
  std::string xml;
  testing::DecodedPng png;
};

Export exported(const TempFolder& folder) {
  std::ostringstream errors;
  // Four tiles to a row; pixelOfPlace relies on the same number.
  EXPECT_EQ(exportTileSheet({"out.png", 4, 0}, "", folder.path(), errors), 0) << errors.str();
  return {folder.read("out.tsx"), testing::readPng(folder / "out.png")};
}

int pixelOfPlace(const testing::DecodedPng& png, int place) {
  // Reads the eighth pixel of the tile's top row, with tiles 15 pixels apart. Place 5 is row 1,
  // column 1, so the index is 15 * width + 22.
  return png.pixels[static_cast<std::size_t>((place / 4) * 15 * png.width + (place % 4) * 15 + 7)];
}

TEST(TilesetNumbers, StayWithTheirTilesAsTilesAreAddedDeletedAndRenamed) {
  const TempFolder folder;
  folder.write("tile10.tsv", tileFileText(solidTile(10)));
  folder.write("tile2.tsv", tileFileText(solidTile(2)));
  folder.write("v1.2.tsv", tileFileText(solidTile(12)));
  folder.write("v1.3.tsv", tileFileText(solidTile(13)));
  const Export first = exported(folder);
  // Digits in names are ordered by value, so tile2 comes before tile10.
  const std::map<std::string, int> start = {{"tile2", 0}, {"tile10", 1}, {"v1.2", 2}, {"v1.3", 3}};
  EXPECT_EQ(numbersIn(first.xml), start);

  std::filesystem::remove(folder / "tile2.tsv");
  // A renamed tile counts as a new one: place 2 stays empty and grass gets a number after the old
  // ones.
  std::filesystem::rename(folder / "v1.2.tsv", folder / "grass.tsv");
  folder.write("A.tsv", tileFileText(solidTile(1)));
  const Export second = exported(folder);
  // New tiles follow the highest old number, 3, in name order: A takes 4 and grass 5.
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
  // One place is declared, so place 5 on the third line lies outside the tileset.
  folder.write("tileset.order", "quiltworks tileset 1\r\nplaces 1\r\nplace 5 a.tsv\r\nend\r\n");
  std::ostringstream errors;
  EXPECT_EQ(exportTileSheet({"out.png", std::nullopt, 0}, "", folder.path(), errors), 1);
  EXPECT_EQ(errors.str(),
            "quiltworks: reading tileset.order: line 3: a place outside the tileset\n");
  // The export must stop before it writes a picture.
  EXPECT_FALSE(std::filesystem::exists(folder / "out.png"));
}

}  // namespace
}  // namespace qw
