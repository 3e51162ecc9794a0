/*
 * Turns a quilt into the text of a C header: a map of cell numbers, a tile array indexed by those
 * numbers, and macros that take a cell apart. quiltHeader reads the folder's tileset order,
 * continues it over the .tsv files listed now, numbers the quilt's tiles by it and only then
 * renders, so the map and the tile array draw on one NumberedTiles and agree. It stores nothing
 * itself; quiltHeaderKeepingOrder saves a changed order, and writeQuiltHeader calls that before it
 * opens the output.
 */
#include "files/QuiltCHeader.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "files/CHeader.h"
#include "files/TileFile.h"
#include "platform/AsciiCase.h"

namespace qw {
namespace {

// The flips of each placement, by its quarter turns clockwise after the mirror or without it.
constexpr std::uint32_t kH = kTiledFlippedHorizontally;
constexpr std::uint32_t kV = kTiledFlippedVertically;
constexpr std::uint32_t kD = kTiledFlippedDiagonally;
// Indexed by quarter turns: one turn is kD | kH, 0xA0000000, the axes swapped and then mirrored
// left to right. tiledFlags in QuiltExport.cpp keeps the same eight values in its own table;
// change both together, or an exported map and header would show a tile differently.
constexpr std::uint32_t kPlainFlips[4] = {0, kD | kH, kH | kV, kD | kV};
constexpr std::uint32_t kMirroredFlips[4] = {kH, kD | kH | kV, kV, kD};

std::uint32_t flipsOf(Placement placement) {
  return (placement.mirrored ? kMirroredFlips : kPlainFlips)[placement.turns % 4];
}

// The quilt's tiles by their cell numbers (the tileset's plus one), read once each.
struct NumberedTiles {
  // Holds 0 for an empty cell, else the tile's number with its flip bits.
  std::vector<std::uint32_t> cells;  // row by row
  // Keyed by the number without flip bits. The map is sorted, so its last key is the highest
  // number used, which quiltHeader turns into the array's length.
  std::map<std::uint32_t, std::pair<std::string, TileGrid>> tiles;
};

// Gives the place in the order, from 0. The comparison is exact, so a name that differs only in
// case is not found and throws.
std::size_t numberOf(const TilesetOrder& order, const std::string& file) {
  const auto found = std::find(order.places.begin(), order.places.end(), file);
  if (found == order.places.end())
    throw QuiltHeaderError("the tile " + file +
                           " has no tileset number: only the folder's listed .tsv files have one");
  return static_cast<std::size_t>(found - order.places.begin());
}

NumberedTiles numberedTiles(Files& files, const Quilt& quilt, const TilesetOrder& order) {
  NumberedTiles numbered;
  std::map<std::string, std::uint32_t> cellOf;  // by the name the quilt gives
  for (int y = 0; y < quilt.height(); ++y) {
    for (int x = 0; x < quilt.width(); ++x) {
      const QuiltCell& cell = quilt.cell(x, y);
      if (cell.empty()) {
        numbered.cells.push_back(0);
        continue;
      }
      auto known = cellOf.find(cell.tile);
      if (known == cellOf.end()) {
        TileGrid grid;
        readTileFile(files, cell.tile, grid);  // a gone tile fails here, by its name
        const std::string file = files.resolve(cell.tile).filename().string();
        // The key must be free of flip bits, since tilesText looks up plain numbers from 0
        // upwards: place 4 in the order becomes 5.
        const std::uint32_t number = tiledCell(numberOf(order, file), {});
        // Two names in the quilt may resolve to one file; both then get the same number, and
        // emplace leaves the first grid in place.
        numbered.tiles.emplace(number, std::pair{file, grid});
        known = cellOf.emplace(cell.tile, number).first;
      }
      // Flips belong to the cell, not the tile: number 5 with a quarter turn becomes 0xA0000005,
      // while its grid is stored once, unturned.
      numbered.cells.push_back(known->second | flipsOf(cell.placement));
    }
  }
  return numbered;
}

// The diagonal flip is the lowest of the three flip bits, so one comparison finds a cell with any
// of them. Plain numbers print in decimal, as 5; flipped ones in hex, as 0xA0000005, where the
// bits can be read.
std::string cellText(std::uint32_t cell) {
  if (cell < kTiledFlippedDiagonally) return std::to_string(cell);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(cell));
  return hex;
}

std::string mapText(const Quilt& quilt, const NumberedTiles& numbered, const std::string& name) {
  // A first pass finds the widest cell so that the columns line up; a single flipped cell makes
  // them all ten characters wide. It also keeps the padding's unsigned subtraction below from
  // wrapping.
  std::size_t width = 1;
  for (const std::uint32_t cell : numbered.cells) width = std::max(width, cellText(cell).size());
  std::string text = "static const uint32_t " + name + "_map[" + std::to_string(quilt.height()) +
                     "][" + std::to_string(quilt.width()) + "] = {\n";
  for (int y = 0; y < quilt.height(); ++y) {
    text += "    {";
    for (int x = 0; x < quilt.width(); ++x) {
      const std::string cell =
          cellText(numbered.cells[static_cast<std::size_t>(y * quilt.width() + x)]);
      text += std::string(width - cell.size(), ' ') + cell + (x + 1 < quilt.width() ? ", " : "}");
    }
    text += y + 1 < quilt.height() ? ",\n" : "\n";
  }
  return text + "};\n";
}

// Writes an entry for each number below count, used or not, so that a number from the map indexes
// the array directly.
std::string tilesText(const NumberedTiles& numbered, const std::string& name, std::uint32_t count) {
  std::string text =
      "static const unsigned char " + name + "_tiles[" + std::to_string(count) + "][15][15] = {\n";
  const TileGrid blank;
  for (std::uint32_t number = 0; number < count; ++number) {
    const auto used = numbered.tiles.find(number);
    const std::string what = number == 0                    ? "no tile, for an empty cell"
                             : used == numbered.tiles.end() ? "not in the quilt"
                                                            : commentSafe(used->second.first);
    text += "    /* " + std::to_string(number) + ": " + what + " */\n    {\n";
    text += tileRowsText(used == numbered.tiles.end() ? blank : used->second.second, "        ");
    text += number + 1 < count ? "    },\n" : "    }\n";
  }
  return text + "};\n";
}

// The flip values repeat the kTiledFlipped constants as text, and the mask 0x1FFFFFFF is the bits
// below them; a change to the constants has to be made here as well.
std::string macrosText(const Quilt& quilt, const std::string& prefix, std::uint32_t count) {
  return "#define " + prefix + "_WIDTH " + std::to_string(quilt.width()) + "\n#define " + prefix +
         "_HEIGHT " + std::to_string(quilt.height()) + "\n#define " + prefix + "_TILE_COUNT " +
         std::to_string(count) + "\n#define " + prefix +
         "_FLIPPED_HORIZONTALLY 0x80000000u\n#define " + prefix +
         "_FLIPPED_VERTICALLY 0x40000000u\n#define " + prefix +
         "_FLIPPED_DIAGONALLY 0x20000000u\n#define " + prefix +
         "_TILE(cell) ((cell) & 0x1FFFFFFFu)\n";
}

// Describes arrays and macros that mapText, tilesText and macrosText declare, so a suffix renamed
// there must be renamed here.
std::string commentText(const Quilt& quilt, std::string_view quiltName, const std::string& name,
                        const std::string& prefix) {
  return "/* The quilt " + commentSafe(quiltName) + " from Quiltworks, " +
         std::to_string(quilt.width()) + " x " + std::to_string(quilt.height()) + " cells.\n   " +
         name +
         "_map[row][column] holds each cell as a Tiled map does: 0 when it is\n"
         "   empty, else its tile's number in the folder's tileset plus one, with\n   " +
         prefix + "_FLIPPED_HORIZONTALLY, " + prefix + "_FLIPPED_VERTICALLY and\n   " + prefix +
         "_FLIPPED_DIAGONALLY set as the tile is placed (a quarter turn is the\n"
         "   diagonal flip and one other).\n   " +
         name + "_tiles[" + prefix +
         "_TILE(cell)][row][column] is its tile, 15 x 15 colour numbers of\n"
         "   the standard VGA palette, rows from the top, columns from the left. */\n";
}

}  // namespace

std::uint32_t tiledCell(std::size_t tileNumber, Placement placement) {
  // The added one keeps 0 free for the empty cell, even for the tile at place 0.
  return static_cast<std::uint32_t>(tileNumber + 1) | flipsOf(placement);
}

QuiltHeader quiltHeader(Files& files, const Quilt& quilt, std::string_view quiltName,
                        std::string_view identifier, bool withPalette) {
  const TilesetOrder kept = readTilesetOrder(files);
  QuiltHeader header{{}, continuedOrder(kept, files.listFiles("*.tsv")), false};
  header.orderChanged = !(header.order == kept);
  const NumberedTiles numbered = numberedTiles(files, quilt, header.order);
  // Highest number plus one: tiles numbered 3 and 7 give 8 entries. A quilt of empty cells still
  // gets entry 0, because its map refers to it.
  const std::uint32_t count = numbered.tiles.empty() ? 1 : numbered.tiles.rbegin()->first + 1;
  const std::string name(identifier);
  const std::string prefix = upperCasedAscii(identifier);
  const std::string guard = "QUILT_" + prefix + "_H";
  std::string& text = header.text;
  text = commentText(quilt, quiltName, name, prefix);
  text += "#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n\n";
  text += macrosText(quilt, prefix, count) + "\n";
  text += mapText(quilt, numbered, name) + "\n";
  text += tilesText(numbered, name, count) + "\n";
  if (withPalette) text += paletteArrayText() + "\n";
  text += "#endif\n";
  return header;
}

std::string quiltHeaderKeepingOrder(Files& files, const Quilt& quilt, std::string_view quiltName) {
  QuiltHeader header = quiltHeader(files, quilt, quiltName, cIdentifierFor(quiltName), false);
  // Reached only when the whole header was built, so a tile that cannot be read or numbered leaves
  // the stored order as it was.
  if (header.orderChanged) writeTilesetOrder(files, header.order);
  return std::move(header.text);
}

void writeQuiltHeader(Files& files, const Quilt& quilt, std::string_view quiltName,
                      std::string_view headerName) {
  // The text is finished before the output is opened, so a failing tile starts no file.
  const std::string text = quiltHeaderKeepingOrder(files, quilt, quiltName);
  files.openForWriting(headerName);
  files.writeText(text);
  files.closeAllFiles();
}

}  // namespace qw
