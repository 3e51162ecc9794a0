/*
 * Gathers tiles of one folder and writes them as a C header with a count, an enum of places and a
 * three-dimensional array. Reading checks that the named tiles share a folder, moves the file
 * services there, sorts the tiles by the folder's tileset order and gives them identifiers. The
 * text step touches no files: it uses the tiles in the order it gets them, so enum value, comment
 * number and array index agree.
 */
#include "files/TilesCHeader.h"

#include <algorithm>
#include <optional>
#include <set>
#include <system_error>

#include "files/CHeader.h"
#include "files/TileFile.h"
#include "files/TilesetOrder.h"
#include "platform/AsciiCase.h"
#include "platform/Failure.h"

namespace qw {
namespace {

// The folder part of a tile file name, up to and including its last separator.
std::string folderPartOf(std::string_view name) {
  const std::size_t separator = name.find_last_of("/\\");
  return separator == std::string_view::npos ? std::string()
                                             : std::string(name.substr(0, separator + 1));
}

std::string lastComponentOf(std::string_view name) {
  return std::string(name.substr(name.find_last_of("/\\") + 1));
}

// `files` from now on in the folder of the tile file `name`.
void enterFolderOf(Files& files, std::string_view name) {
  const std::string folder = folderPartOf(name);
  // A bare name has no folder part, and the file services stay where they are.
  if (folder.empty()) return;
  try {
    files.enterFolder(folder);
  } catch (Failure& failure) {
    failure.setContext("reading", name);
    throw;
  }
}

void requireOneFolder(const Files& files, const std::vector<std::string>& names) {
  std::optional<std::filesystem::path> first;
  for (const std::string& name : names) {
    // A fresh probe for each name starts from the caller's folder, so relative paths do not build
    // on one another and the caller's own services are not moved by the check.
    Files probe(files.folder());
    enterFolderOf(probe, name);
    std::error_code unknown;
    if (!first) {
      first = probe.folder();
    } else if (!std::filesystem::equivalent(*first, probe.folder(), unknown)) {
      throw TilesHeaderError("the tiles " + names.front() + " and " + name +
                             " lie in two folders, and a header holds the tiles of one");
    }
  }
}

// The tiles chosen, by their names in the folder, each once, in the order given.
std::vector<std::string> chosenFiles(Files& files, const std::vector<std::string>& names) {
  std::vector<std::string> chosen;
  for (const std::string& name : names) {
    // Repeats are recognised by the resolved file name, not by the name as given. Only the last
    // component is needed, because the services already work in the tiles' folder.
    std::string file = files.resolve(lastComponentOf(name)).filename().string();
    if (std::find(chosen.begin(), chosen.end(), file) == chosen.end())
      chosen.push_back(std::move(file));
  }
  return chosen;
}

// The tiles in the folder's tileset order; those it cannot hold after them, as they were.
void sortByTilesetOrder(Files& files, const std::vector<std::string>& listed,
                        std::vector<std::string>& chosen) {
  if (listed.empty()) return;
  const TilesetOrder order = continuedOrder(readTilesetOrder(files), listed);
  const auto placeOf = [&order](const std::string& file) {
    // A file the order does not hold gets the position past the last place, so all such files tie
    // at the end and the stable sort keeps them as given.
    return std::find(order.places.begin(), order.places.end(), file) - order.places.begin();
  };
  std::stable_sort(chosen.begin(), chosen.end(), [&](const std::string& a, const std::string& b) {
    return placeOf(a) < placeOf(b);
  });
}

// The name `base` or, when another of `taken` has it, the first free "_2", "_3" after it.
std::string freeName(const std::string& base, std::set<std::string>& taken) {
  std::string name = base;
  // With "TILES_CAVE" and "TILES_CAVE_2" both taken, the result is "TILES_CAVE_3". It joins the
  // taken names, so the next caller cannot get it again.
  for (int suffix = 2; taken.contains(name); ++suffix) name = base + "_" + std::to_string(suffix);
  taken.insert(name);
  return name;
}

// Each tile's constant, IDENTIFIER_ and its own in capitals, none the same as the count's or
// the guard's.
std::vector<std::string> tileConstants(std::span<const HeaderTile> tiles, const std::string& prefix,
                                       std::set<std::string> taken) {
  // The taken names are this function's own copy and start with the guard and the count. With the
  // prefix TILES, a tile "count" would clash with TILES_COUNT and becomes TILES_COUNT_2.
  std::vector<std::string> constants;
  for (const HeaderTile& tile : tiles)
    constants.push_back(freeName(prefix + "_" + upperCasedAscii(tile.identifier), taken));
  return constants;
}

std::string enumText(std::span<const HeaderTile> tiles, const std::vector<std::string>& constants) {
  std::string text = "enum {\n";
  for (std::size_t place = 0; place < tiles.size(); ++place) {
    text += "    " + constants[place] + " = " + std::to_string(place);
    // No comma after the last entry, since C90 does not allow one in an enum.
    text += place + 1 < tiles.size() ? ",\n" : "\n";
  }
  return text + "};\n";
}

std::string tileEntryText(const HeaderTile& tile, std::size_t place, bool last) {
  return "    /* " + std::to_string(place) + ": " + commentSafe(tile.fileName) + " */\n    {\n" +
         tileRowsText(tile.grid, "        ") + (last ? "    }\n" : "    },\n");
}

}  // namespace

std::vector<HeaderTile> readHeaderTiles(Files& files, std::span<const std::string> arguments) {
  std::vector<std::string> names;
  for (const std::string& argument : arguments) names.push_back(tileFileNameOf(argument));
  requireOneFolder(files, names);
  // Must come after the check, which needs the starting folder, and before the listing, the order
  // and the tiles, which are all read from the folder entered here.
  if (!names.empty()) enterFolderOf(files, names.front());
  const std::vector<std::string> listed = files.listFiles("*.tsv");
  std::vector<std::string> chosen = names.empty() ? listed : chosenFiles(files, names);
  sortByTilesetOrder(files, listed, chosen);
  // Identifiers are worked out against the whole folder, not just the chosen tiles. Choosing other
  // .tsv files therefore leaves this list as it is; only chosen files the listing lacks are added.
  std::vector<std::string> among = listed;  // and the chosen files that are no .tsv
  for (const std::string& file : chosen)
    if (std::find(listed.begin(), listed.end(), file) == listed.end()) among.push_back(file);
  std::vector<HeaderTile> tiles;
  for (const std::string& file : chosen) {
    HeaderTile tile{file, cIdentifierAmong(file, among), {}};
    readTileFile(files, file, tile.grid);
    tiles.push_back(std::move(tile));
  }
  return tiles;
}

std::string tilesCHeaderText(std::span<const HeaderTile> tiles, std::string_view identifier,
                             bool withPalette) {
  const std::string name(identifier);
  const std::string prefix = upperCasedAscii(identifier);
  const std::string guard = "TILES_" + prefix + "_H";
  const std::string count = prefix + "_COUNT";
  const std::string size = std::to_string(tiles.size());
  std::string text = "/* " + size +
                     " tiles from Quiltworks, in their folder's tileset order: each 15 x 15\n"
                     "   colour numbers of the standard VGA palette, " +
                     name +
                     "[tile][row][column], rows from the\n"
                     "   top, columns from the left. " +
                     count + " is their number, and " + prefix +
                     "_ with a tile's\n"
                     "   identifier in capitals its place. */\n";
  text += "#ifndef " + guard + "\n#define " + guard + "\n\n";
  text += "#define " + count + " " + size + "\n\n";
  // The guard and the count are reserved first, because both are macros in the same header and an
  // enum constant of the same name would be replaced by the preprocessor.
  text += enumText(tiles, tileConstants(tiles, prefix, {guard, count})) + "\n";
  text += "static const unsigned char " + name + "[" + size + "][15][15] = {\n";
  for (std::size_t place = 0; place < tiles.size(); ++place)
    text += tileEntryText(tiles[place], place, place + 1 == tiles.size());
  text += "};\n\n";
  if (withPalette) text += paletteArrayText() + "\n";
  return text + "#endif\n";
}

}  // namespace qw
