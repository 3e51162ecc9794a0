/*
 * Renders a quilt as an indexed picture and as a Tiled map, and bundles these with the tileset,
 * its sheet and the C header as named bytes for a caller to write or send. Picture and map both
 * find tiles through CellTileNames, so a cell naming no tile of the folder throws MissingQuiltTile
 * with its position. Map numbers come from the TileSheet passed in, so the tileset beside the map
 * must be made from that same sheet. Callers keep the sheet's order after an export; quiltDownload
 * does so itself for a map.
 */
#include "files/QuiltExport.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>

#include "codecs/PngEncoder.h"
#include "files/CHeader.h"
#include "files/QuiltCHeader.h"
#include "files/QuiltFile.h"
#include "files/QuiltTiles.h"
#include "files/TileFile.h"
#include "files/TilePng.h"
#include "files/TilesetOrder.h"
#include "platform/AsciiCase.h"
#include "platform/FileNames.h"
#include "platform/Screen.h"

namespace qw {
namespace {

constexpr int kTileSide = TileGrid::kSize;
constexpr std::uint32_t kMirrorX = 0x80000000;
constexpr std::uint32_t kMirrorY = 0x40000000;
constexpr std::uint32_t kSwapAxes = 0x20000000;
constexpr std::string_view kMapExtension = ".tmx";

// The folder's own name for each tile a cell names, found once a name.
class CellTileNames {
 public:
  explicit CellTileNames(Files& files) : files_(files) {}

  // The reference points into a std::map node, which later insertions do not move, so it stays
  // good as long as this object lives.
  const std::string& of(int x, int y, const std::string& cellName) {
    auto found = names_.find(cellName);
    if (found == names_.end()) found = names_.emplace(cellName, tileFileOf(cellName)).first;
    if (!found->second) throw MissingQuiltTile(x, y, cellName);
    return *found->second;
  }

 private:
  // Gives nothing both for a name the folder lacks and for a file that is there but is no .tsv;
  // the caller reports the two alike.
  std::optional<std::string> tileFileOf(const std::string& cellName) {
    std::optional<std::string> name = folderFileName(files_, cellName);
    if (name && !isTileFileName(*name)) return std::nullopt;
    return name;
  }

  Files& files_;
  std::map<std::string, std::optional<std::string>> names_;
};

// Walks the target pixels and asks the placement which tile pixel each one shows, so the cell is
// filled without gaps or overlaps. The cell must lie inside the picture; nothing here checks it.
void drawCell(ScreenImage& picture, int x, int y, const TileGrid& tile, Placement placement) {
  for (int j = 0; j < kTileSide; ++j) {
    // Index of the pixel row's start. In a quilt 4 cells wide the picture is 60 across, so cell
    // (2, 1), pixel (3, 2) lands at 17 * 60 + 30 + 3 = 1053.
    const auto row = static_cast<std::size_t>(y * kTileSide + j) * picture.width;
    for (int i = 0; i < kTileSide; ++i) {
      int sourceX = 0;
      int sourceY = 0;
      placement.sourcePixel(i, j, kTileSide, sourceX, sourceY);
      picture.pixels[row + x * kTileSide + i] = shownColour(tile(sourceX, sourceY));
    }
  }
}

// The sheet's number of every tile, by its file name.
std::map<std::string, std::uint32_t> placeNumbers(const TileSheet& sheet) {
  std::map<std::string, std::uint32_t> numbers;
  for (std::size_t place = 0; place < sheet.order.places.size(); ++place) {
    // An empty place names no file but still counts, so the numbers after it do not shift: A.tsv,
    // an empty place and B.tsv give 0 and 2.
    if (!sheet.order.places[place].empty())
      numbers.emplace(sheet.order.places[place], static_cast<std::uint32_t>(place));
  }
  return numbers;
}

// Each row of cells one line; Tiled ends every line but the last with a comma.
std::string csvCells(Files& files, const Quilt& quilt, const TileSheet& sheet) {
  constexpr std::uint32_t kFirstNumber = 1;
  const std::map<std::string, std::uint32_t> numbers = placeNumbers(sheet);
  CellTileNames names(files);
  std::string csv;
  for (int y = 0; y < quilt.height(); ++y) {
    for (int x = 0; x < quilt.width(); ++x) {
      const QuiltCell& cell = quilt.cell(x, y);
      std::uint32_t number = 0;
      if (!cell.empty()) {
        // Looks up the folder's spelling, not the cell's, because the sheet's names are compared
        // exactly. A tile in the folder that the sheet does not number is refused like a missing
        // one.
        const auto found = numbers.find(names.of(x, y, cell.tile));
        if (found == numbers.end()) throw MissingQuiltTile(x, y, cell.tile);
        // The flags are the top three bits of the number and are printed in decimal: place 4
        // mirrored is 5 | 0x80000000, written as 2147483653.
        number = (kFirstNumber + found->second) | tiledFlags(cell.placement);
      }
      csv += std::to_string(number);
      const bool last = x + 1 == quilt.width() && y + 1 == quilt.height();
      if (!last) csv += ',';
    }
    csv += '\n';
  }
  return csv;
}

std::string attribute(std::string_view name, const std::string& value) {
  return " " + std::string(name) + "=\"" + xmlAttribute(value) + "\"";
}

std::string attribute(std::string_view name, int value) {
  return attribute(name, std::to_string(value));
}

// Without a transparent colour, the empty cells are colour 0 in the picture: the map's
// background, as Tiled draws it behind them, is that colour too.
std::string backgroundAttribute(const TileSheet& sheet) {
  if (sheet.order.transparent) return {};
  const auto palette = rgbPalette(defaultPalette());
  // Exactly a #, six hex digits and the terminating NUL.
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%02x%02x%02x", palette[0], palette[1], palette[2]);
  return attribute("backgroundcolor", colour);
}

// Ignores the extension's case, so Quilt.TMX gives Quilt. A name that is nothing but the extension
// stays whole, which keeps the base from being empty.
std::string withoutMapExtension(const std::string& name) {
  if (name.size() > kMapExtension.size() &&
      sameNameIgnoringCase(std::string_view(name).substr(name.size() - kMapExtension.size()),
                           kMapExtension))
    return name.substr(0, name.size() - kMapExtension.size());
  return name;
}

}  // namespace

// The name must be longer than the extension, so a file called just .tsv is no tile.
bool isTileFileName(std::string_view name) {
  constexpr std::string_view kExtension = ".tsv";
  return name.size() > kExtension.size() &&
         sameNameIgnoringCase(name.substr(name.size() - kExtension.size()), kExtension);
}

MissingQuiltTile::MissingQuiltTile(int x, int y, const std::string& tile)
    : std::runtime_error("cell " + std::to_string(x) + " " + std::to_string(y) + " names " + tile +
                         ", which is no tile of the folder"),
      tile_(tile) {}

// Mirrored names start at index 4: a mirrored tile turned once is entry 5, all three flags, which
// swaps the axes and then mirrors both ways. The values must match kPlainFlips and kMirroredFlips
// in QuiltCHeader.cpp, since the map and the header are exported together.
std::uint32_t tiledFlags(Placement placement) {
  // By placement: r0 to r270, then m0 to m270 (mirrored, then turned clockwise).
  constexpr std::array<std::uint32_t, 8> kFlags = {0,
                                                   kMirrorX | kSwapAxes,
                                                   kMirrorX | kMirrorY,
                                                   kMirrorY | kSwapAxes,
                                                   kMirrorX,
                                                   kMirrorX | kMirrorY | kSwapAxes,
                                                   kMirrorY,
                                                   kSwapAxes};
  return kFlags[(placement.mirrored ? 4 : 0) + placement.turns % 4];
}

ScreenImage quiltPicture(Files& files, const Quilt& quilt, std::uint8_t emptyColour) {
  const int width = quilt.width() * kTileSide;
  const int height = quilt.height() * kTileSide;
  // The picture starts out filled with the empty colour, which is why the loop can skip empty
  // cells. The width is widened before multiplying, so the pixel count is not computed in int.
  ScreenImage picture{
      width, height,
      std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, emptyColour)};
  CellTileNames names(files);
  std::map<std::string, TileGrid> tiles;
  for (int y = 0; y < quilt.height(); ++y) {
    for (int x = 0; x < quilt.width(); ++x) {
      const QuiltCell& cell = quilt.cell(x, y);
      if (cell.empty()) continue;
      // Grids are cached under the folder's spelling, so cells that write one tile's name in
      // different case share a single read.
      const std::string& name = names.of(x, y, cell.tile);
      auto tile = tiles.find(name);
      if (tile == tiles.end()) {
        tile = tiles.emplace(name, TileGrid()).first;
        readTileFile(files, name, tile->second);
      }
      drawCell(picture, x, y, tile->second, cell.placement);
    }
  }
  return picture;
}

std::optional<std::uint8_t> keptTransparentColour(Files& files) {
  return readTilesetOrder(files).transparent;
}

std::string quiltPng(Files& files, const Quilt& quilt, std::optional<std::uint8_t> transparent) {
  // Without a transparent colour the empty cells become colour 0, the same colour
  // backgroundAttribute gives the map.
  const ScreenImage picture = quiltPicture(files, quilt, transparent.value_or(0));
  return encodeIndexedPng(picture.width, picture.height, picture.pixels,
                          rgbPalette(defaultPalette()), transparent);
}

// Only the two files beside the map get new endings; the map's own name is returned as given, with
// no extension added.
QuiltMapNames quiltMapNames(const std::string& map) {
  const std::string base = withoutMapExtension(map) + "-tiles";
  return {map, base + ".tsx", base + ".png"};
}

std::string quiltMapXml(Files& files, const Quilt& quilt, const TileSheet& sheet,
                        const std::string& layerName, const std::string& tilesetSource) {
  const std::string size = attribute("width", quilt.width()) + attribute("height", quilt.height());
  // The next layer id is 2 because the map's one layer takes id 1.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map" +
                    attribute("version", "1.10") + attribute("orientation", "orthogonal") +
                    attribute("renderorder", "right-down") + size +
                    attribute("tilewidth", kTileSide) + attribute("tileheight", kTileSide) +
                    attribute("infinite", 0) + backgroundAttribute(sheet) +
                    attribute("nextlayerid", 2) + attribute("nextobjectid", 1) + ">\n";
  // The first number written here must equal kFirstNumber in csvCells, or each filled cell would
  // show a different tile.
  xml += " <tileset" + attribute("firstgid", 1) + attribute("source", tilesetSource) + "/>\n";
  xml += " <layer" + attribute("id", 1) + attribute("name", layerName) + size + ">\n";
  xml += "  <data encoding=\"csv\">\n" + csvCells(files, quilt, sheet) + "</data>\n";
  return xml + " </layer>\n</map>\n";
}

std::vector<NamedBytes> quiltMapFiles(Files& files, const Quilt& quilt, const TileSheet& sheet,
                                      const std::string& layerName, const QuiltMapNames& names) {
  // The map and the tileset refer to their neighbours by bare file name, since the three lie in
  // one folder: for out/q.tmx the map names q-tiles.tsx, without out/.
  const auto fileName = [](const std::string& path) {
    return std::filesystem::path(path).filename().string();
  };
  const std::string tileset = fileName(names.tileset);
  return {
      {names.map, quiltMapXml(files, quilt, sheet, layerName, tileset)},
      {names.tileset,
       tilesetXml(sheet, std::filesystem::path(tileset).stem().string(), fileName(names.sheet))},
      {names.sheet, tileSheetPng(sheet)},
  };
}

std::vector<NamedBytes> quiltScreenExports(Files& files, const Quilt& quilt,
                                           std::string_view quiltFile, const TileSheet& sheet) {
  const std::string name = std::filesystem::path(quiltFile).stem().string();
  // The map has to stay the first entry: the export command's status line names that one and only
  // counts the others.
  std::vector<NamedBytes> exports =
      quiltMapFiles(files, quilt, sheet, name, quiltMapNames(name + std::string(kMapExtension)));
  exports.push_back({name + ".png", quiltPng(files, quilt, sheet.order.transparent)});
  // Capitals go into the header's title and identifier only; the exported files keep the quilt
  // file's own case.
  const std::string shownName = upperCasedAscii(name);
  // Takes just the text and leaves the header's order aside; the caller keeps the order through
  // the sheet.
  exports.push_back(
      {name + ".h", quiltHeader(files, quilt, shownName, cIdentifierFor(shownName), false).text});
  return exports;
}

std::optional<NamedBytes> quiltDownload(Files& files, const QuiltSession& session,
                                        std::string_view kind, const std::string& tileset) {
  const std::string file = session.fileName.empty() ? "UNTITLED.quilt" : session.fileName;
  const std::string name = std::filesystem::path(file).stem().string();
  if (kind == "quilt") return NamedBytes{file, quiltFileText(session.quilt)};
  if (kind == "quilt-png")
    return NamedBytes{name + ".png", quiltPng(files, session.quilt, keptTransparentColour(files))};
  // Another kind ends here, before the sheet is read or an order kept.
  if (kind != "quilt-tmx") return std::nullopt;
  const TileSheet sheet = readTileSheet(files, {});
  NamedBytes map{name + std::string(kMapExtension),
                 quiltMapXml(files, session.quilt, sheet, name, tileset)};
  // Comes after the map is built, so a missing tile throws before the folder's order is touched.
  keepTilesetOrder(files, sheet);
  return map;
}

}  // namespace qw
