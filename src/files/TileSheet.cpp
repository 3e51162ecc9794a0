/*
 * Lays the tiles of a folder out in one picture and exports it as an indexed PNG with an XML
 * tileset file. Reading settles the order of the places first, since their number fixes the
 * picture's size, and then paints the tiles in. Both exports take layout, order and picture from
 * the same sheet, so a transparent colour set before writing reaches both. Storing the order in
 * the folder is a separate call that writing the pair does not make.
 */
#include "files/TileSheet.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "codecs/PngEncoder.h"
#include "files/TileFile.h"
#include "files/TilePng.h"
#include "platform/Failure.h"
#include "platform/FileNames.h"
#include "platform/ReplacementFile.h"
#include "platform/Screen.h"

namespace qw {
namespace {

constexpr int kTileSide = TileGrid::kSize;

int sheetSide(int tiles, int spacing) {
  // Spacing lies between tiles only: 3 tiles with spacing 1 take 3 * 15 + 2 = 47 pixels. Zero is a
  // case of its own because the formula would give a negative side.
  return tiles == 0 ? 0 : tiles * kTileSide + (tiles - 1) * spacing;
}

ScreenImage emptySheet(int tileCount, SheetLayout layout) {
  // Rounds up, so 17 tiles in 16 columns need 2 rows. The columns must be at least 1 by now;
  // readTileSheet replaces a 0 before it calls this.
  const int rows = (tileCount + layout.columns - 1) / layout.columns;
  // A row keeps its full width even when there are fewer tiles than columns, so the picture agrees
  // with the column count in the tileset file.
  const int width = sheetSide(tileCount == 0 ? 0 : layout.columns, layout.spacing);
  const int height = sheetSide(rows, layout.spacing);
  return {width, height,
          std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, std::uint8_t{0})};
}

void placeTile(ScreenImage& sheet, int index, SheetLayout layout, const TileGrid& tile) {
  // From one tile's edge to the next. With 16 columns and spacing 1 the step is 16, so index 17
  // starts at left 16, top 16.
  const int step = kTileSide + layout.spacing;
  const int left = index % layout.columns * step;
  const int top = index / layout.columns * step;
  for (int y = 0; y < kTileSide; ++y) {
    for (int x = 0; x < kTileSide; ++x) {
      const auto at = static_cast<std::size_t>(top + y) * sheet.width + left + x;
      sheet.pixels[at] = shownColour(tile(x, y));
    }
  }
}

// The length of the UTF-8 sequence at the start of the text that encodes a character XML 1.0
// can hold (no surrogate, no U+FFFE or U+FFFF, nothing past U+10FFFF, no overlong form); 0 when
// there is none.
std::size_t xmlCharacterLength(std::string_view text) {
  const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  // Reads the first byte unchecked, so the text must not be empty; xmlAttribute calls this only
  // while bytes remain.
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  char32_t code = 0;
  // The lead bytes 0xC0 and 0xC1 could only begin overlong forms, and those from 0xF5 up only
  // codes past U+10FFFF, so both fall through to the refusal.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t at = 1; at < length; ++at) {
    if ((byte(at) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at) & 0x3F);
  }
  // The smallest code that needs a sequence of this length, indexed by the length. The bytes E0 80
  // AF decode to 0x2F, which is below 0x800 and so refused as overlong.
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
      code == 0xFFFE || code == 0xFFFF)
    return 0;
  return length;
}

// A byte of a name that is no UTF-8, as standard error shows it.
std::string escapedByte(unsigned char byte) {
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  return {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
}

}  // namespace

// The characters XML gives a meaning escaped, control characters (which XML 1.0 cannot hold)
// as "?", and each byte of a name that is not UTF-8 (a file name may be any bytes) as "\xHH".
std::string xmlAttribute(std::string_view text) {
  std::string escaped;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = xmlCharacterLength(text.substr(at));
    if (length == 0) {
      // One byte is consumed, not a whole sequence, so the scan picks up again at the next byte
      // and valid text after a bad byte is kept.
      escaped += escapedByte(static_cast<unsigned char>(text[at++]));
      continue;
    }
    if (length > 1) {
      escaped += text.substr(at, length);
      at += length;
      continue;
    }
    const char c = text[at++];
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        // The cast matters where char is signed, though a byte above 127 does not come this far:
        // it is copied or escaped above.
        escaped += static_cast<unsigned char>(c) < ' ' ? '?' : c;
    }
  }
  return escaped;
}

namespace {

std::string attribute(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + xmlAttribute(value) + "\"";
}

std::string attribute(std::string_view name, int value) {
  return attribute(name, std::to_string(value));
}

std::string tileNameProperty(int id, const std::string& name) {
  return " <tile" + attribute("id", id) + ">\n  <properties>\n   <property" +
         attribute("name", "name") + attribute("value", name) + "/>\n  </properties>\n </tile>\n";
}

// Whether another index of the palette has the same red, green and blue as this one.
bool colourIsShared(std::span<const std::uint8_t> palette, std::size_t index) {
  const std::span<const std::uint8_t> colour = palette.subspan(index * 3, 3);
  for (std::size_t other = 0; other * 3 < palette.size(); ++other) {
    const std::span<const std::uint8_t> candidate = palette.subspan(other * 3, 3);
    // The index itself is skipped, since it would match its own colour every time.
    if (other != index && std::equal(candidate.begin(), candidate.end(), colour.begin()))
      return true;
  }
  return false;
}

// Tiled's "trans": the transparent colour as the picture's palette has it, RRGGBB. Tiled makes
// every pixel of that red, green and blue transparent, so for a colour other indices share
// (black, white) it is left out: the picture's tRNS then makes that index alone transparent.
std::string transparentAttribute(const TileSheet& sheet) {
  if (!sheet.order.transparent) return {};
  const auto palette = rgbPalette(defaultPalette());
  const std::size_t index = *sheet.order.transparent;
  if (colourIsShared(palette, index)) return {};
  const std::size_t at = index * 3;
  // Six hex digits and the closing zero fit, because each palette byte prints as exactly two
  // digits.
  char colour[8];
  std::snprintf(colour, sizeof colour, "%02x%02x%02x", palette[at], palette[at + 1],
                palette[at + 2]);
  return attribute("trans", colour);
}

// Every place of the grid the picture holds, the empty ones after the last tile too.
int placeCount(const TileSheet& sheet) {
  const int places = static_cast<int>(sheet.order.places.size());
  // At least 1, so that a layout still at 0 columns does not divide by zero.
  const int columns = std::max(sheet.layout.columns, 1);
  // Rounds up to whole rows: 17 places in 16 columns count as 32.
  return (places + columns - 1) / columns * columns;
}

// File names are unique, so these are: "v1.2.tsv" is "v1.2", "v1.3.tsv" "v1.3".
std::string withoutTileExtension(const std::string& file) {
  constexpr std::string_view kExtension = ".tsv";
  // A file called just ".tsv" keeps its name, since cutting the extension would leave nothing.
  if (file.size() > kExtension.size()) {
    const std::string_view end = std::string_view(file).substr(file.size() - kExtension.size());
    if (sameNameIgnoringCase(end, kExtension))
      return file.substr(0, file.size() - kExtension.size());
  }
  return file;
}

template <typename Action>
void writing(const std::filesystem::path& path, Action&& action) {
  try {
    action();
  } catch (Failure& failure) {
    // The failure is caught by reference, so the rethrow below passes on the same object with the
    // path added.
    failure.setContext("writing", path.string());
    throw;
  }
}

}  // namespace

int defaultSheetColumns(int tileCount) {
  // At least one column even for no tiles, because the columns are divided by later.
  return std::clamp(tileCount, 1, kDefaultSheetColumns);
}

TileSheet readTileSheet(Files& files, SheetLayout layout) {
  const std::vector<std::string> names = files.listFiles("*.tsv");
  TilesetOrder order;
  // Without tiles the kept order is not read at all, so the sheet has no places and no transparent
  // colour.
  if (!names.empty()) order = continuedOrder(readTilesetOrder(files), names);
  // Counts places, not files: the gaps that deleted tiles leave take room in the picture too.
  const int count = static_cast<int>(order.places.size());
  if (layout.columns == 0) layout.columns = defaultSheetColumns(count);
  TileSheet sheet{layout, names, std::move(order), emptySheet(count, layout)};
  // Fills the whole picture before any tile is placed; the tiles then overwrite their own squares,
  // and the gaps and spacing keep the colour.
  if (sheet.order.transparent)
    std::fill(sheet.picture.pixels.begin(), sheet.picture.pixels.end(), *sheet.order.transparent);
  for (int index = 0; index < count; ++index) {
    const std::string& name = sheet.order.places[static_cast<std::size_t>(index)];
    // An empty place is skipped but still uses up its index, so the tiles after it keep their
    // numbers.
    if (name.empty()) continue;
    TileGrid tile;
    readTileFile(files, name, tile);
    placeTile(sheet.picture, index, layout, tile);
  }
  return sheet;
}

// Repaints a finished sheet without reading the tiles again. Each pixel is traced back to its
// place in the grid, and those that belong to no tile are overwritten; the tiles' own pixels stay,
// even where they have the colour that is now transparent.
void setTransparentColour(TileSheet& sheet, std::optional<std::uint8_t> index) {
  sheet.order.transparent = index;
  const int step = kTileSide + sheet.layout.spacing;
  const auto places = static_cast<int>(sheet.order.places.size());
  ScreenImage& picture = sheet.picture;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // With a step of 16 and 16 columns, the pixel x = 20, y = 17 is in place 1 * 16 + 1 = 17, at
      // offset 4, 1 inside it.
      const int place = y / step * sheet.layout.columns + x / step;
      // Offsets from 15 up are spacing. The check against the number of places must come before
      // the lookup, since the last row may have places past the end of the list.
      const bool tilePixel = x % step < kTileSide && y % step < kTileSide && place < places &&
                             !sheet.order.places[static_cast<std::size_t>(place)].empty();
      if (!tilePixel)
        picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = index.value_or(0);
    }
  }
}

void keepTilesetOrder(Files& files, const TileSheet& sheet) {
  writeTilesetOrder(files, sheet.order);
}

std::string tilesetXml(const TileSheet& sheet, const std::string& tilesetName,
                       const std::string& imageSource) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset" +
                    attribute("version", "1.10") + attribute("name", tilesetName) +
                    attribute("tilewidth", kTileSide) + attribute("tileheight", kTileSide) +
                    attribute("spacing", sheet.layout.spacing) + attribute("margin", 0) +
                    attribute("tilecount", placeCount(sheet)) +
                    attribute("columns", sheet.layout.columns) + ">\n";
  xml += " <image" + attribute("source", imageSource) + transparentAttribute(sheet) +
         attribute("width", sheet.picture.width) + attribute("height", sheet.picture.height) +
         "/>\n";
  // The id is the place number, so gaps are left out of the list without moving the ids after
  // them.
  for (std::size_t id = 0; id < sheet.order.places.size(); ++id) {
    const std::string& file = sheet.order.places[id];
    if (!file.empty()) xml += tileNameProperty(static_cast<int>(id), withoutTileExtension(file));
  }
  return xml + "</tileset>\n";
}

std::string tileSheetPng(const TileSheet& sheet) {
  return encodeIndexedPng(sheet.picture.width, sheet.picture.height, sheet.picture.pixels,
                          rgbPalette(defaultPalette()), sheet.order.transparent);
}

std::filesystem::path tilesetPathFor(const std::filesystem::path& picture) {
  return std::filesystem::path(picture).replace_extension(".tsx");
}

void writeTileSheet(const TileSheet& sheet, const std::filesystem::path& picturePath,
                    const std::filesystem::path& tilesetPath) {
  // Both replacements live outside the lambdas so that they last until the commit. If the second
  // fails to be written, neither target has been replaced yet.
  std::optional<ReplacementFile> picture;
  std::optional<ReplacementFile> tileset;
  writing(picturePath, [&] {
    picture.emplace(picturePath);
    picture->write(tileSheetPng(sheet));
  });
  writing(tilesetPath, [&] {
    tileset.emplace(tilesetPath);
    // The picture goes in by file name alone, without its folder, so the pair can be moved
    // together.
    tileset->write(tilesetXml(sheet, tilesetPath.stem().string(), picturePath.filename().string()));
  });
  writing(picturePath, [&] { ReplacementFile::commitBoth(*picture, *tileset); });
}

}  // namespace qw
