/*
 * Runs the exports of single tiles and of whole folders in temporary folders and checks what they
 * leave there: C headers as text, pictures decoded back to palette indices, tilesets by their XML
 * attributes. Small wrappers turn the ending of an export into a status and its error text, so
 * that failures can be compared like results. Where an export must fail or be refused, the
 * folder's contents are recorded after the setup and compared again after the run. Option parsing
 * is tested apart from the exports, and the last test goes through the built program.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/CHeaderExport.h"
#include "cli/CommandLine.h"
#include "cli/PngExport.h"
#include "cli/SheetExport.h"
#include "platform/Screen.h"
#include "platform/ScreenImage.h"
#include "support/CountingTile.h"
#include "support/LineCount.h"
#include "support/OptionChecks.h"
#include "support/PngReadBack.h"
#include "support/ProgramRun.h"
#include "support/RunEnding.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::expectRefused;
using ::testing::HasSubstr;
using testing::lines;
using testing::readPng;
using testing::Refusals;
using testing::TempFolder;

using testing::tileText;

struct Outcome {
  // A value that none of the tests expects, so an Outcome that was not filled in cannot pass for a
  // success.
  int status = -1;
  std::string errors;
};

// The options are the header's file name and an optional identifier; with std::nullopt the export
// makes the identifier from the tile's name.
Outcome headerIn(const TempFolder& folder, CHeaderExportOptions options, std::string_view tile) {
  const auto [status, errors] =
      testing::endingOf([&] { exportTileHeader(options, tile, folder.path()); });
  return {status, errors};
}

// Without `tiles` the sheet is made of the tiles in the folder itself, otherwise of those in the
// folder named, as seen from there.
Outcome sheetIn(const TempFolder& folder, SheetExportOptions options, std::string_view tiles = {}) {
  const auto [status, errors] =
      testing::endingOf([&] { exportTileSheet(options, tiles, folder.path()); });
  return {status, errors};
}

// Both numbers are 1, so the picture is that of a single tile at its plain size.
Outcome pictureIn(const TempFolder& folder, const std::string& picture, std::string_view tile) {
  const auto [status, errors] = testing::endingOf([&] {
    exportTilePng({picture, 1, 1}, tile, folder.path());
  });
  return {status, errors};
}

// Every entry of the folder with its bytes (a link by its target), to show nothing changed.
std::map<std::string, std::string> contentsOf(const TempFolder& folder) {
  // Sorted by name, so two snapshots compare equal whatever order the directory is listed in.
  std::map<std::string, std::string> contents;
  // Lists the top level alone: a subfolder is recorded as being there, but changes inside it would
  // not show.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    // Links have to be sorted out first, because is_directory and read both follow them and would
    // record the target instead of the link.
    if (entry.is_symlink()) {
      contents[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      contents[name] = "folder";
    } else {
      contents[name] = folder.read(name);
    }
  }
  return contents;
}

// The value of `name` in the first element `element` of the XML text; "" when missing.
std::string attributeOf(const std::string& xml, const std::string& element, const std::string& name,
                        std::size_t from = 0) {
  // The space after the element's name keeps "<tile " from matching "<tileset ".
  const std::size_t start = xml.find("<" + element + " ", from);
  if (start == std::string::npos) return {};
  const std::size_t end = xml.find('>', start);
  // The space before the name keeps "width" from being found inside "tilewidth".
  const std::size_t at = xml.find(" " + name + "=\"", start);
  // An attribute found beyond the closing bracket belongs to a later element and counts as
  // missing. This relies on '>' being escaped inside values.
  if (at == std::string::npos || at > end) return {};
  // Skips the space, the name, the equals sign and the opening quote: for "name" that is 4 + 3 = 7
  // characters. The value comes back as it stands in the file, with its entities not decoded.
  const std::size_t value = at + name.size() + 3;
  return xml.substr(value, xml.find('"', value) - value);
}

// Collects the value of each property element in file order, which is the order of the tiles in
// the sheet. The space in "<property " passes over the enclosing "<properties>".
std::vector<std::string> tileNamesOf(const std::string& xml) {
  std::vector<std::string> names;
  for (std::size_t at = xml.find("<property "); at != std::string::npos;
       at = xml.find("<property ", at + 1))
    names.push_back(attributeOf(xml, "property", "value", at));
  return names;
}

TEST(ExportOptions, HeaderAndSheetOptionsInAnyOrder) {
  // The tile's name is split by an option on purpose: the loose words "my" and "cave" are joined
  // with a space into one argument.
  const std::vector<const char*> header = {"--name", "brick_1", "my", "--export-c", "b.h", "cave"};
  const ProgramOptions c = parseProgramOptions(header);
  ASSERT_TRUE(c.exportC);
  EXPECT_EQ(c.exportC->header, "b.h");
  EXPECT_EQ(c.exportC->identifier, "brick_1");
  EXPECT_EQ(c.argument, "my cave");
  const std::vector<const char*> sheet = {"--spacing", "0",  "--export-sheet", "s.png", "--columns",
                                          "256",       "my", "tiles"};
  const ProgramOptions s = parseProgramOptions(sheet);
  ASSERT_TRUE(s.exportSheet);
  EXPECT_EQ(s.exportSheet->picture, "s.png");
  EXPECT_EQ(s.exportSheet->columns, 256);
  EXPECT_EQ(s.exportSheet->spacing, 0);
  EXPECT_EQ(s.argument, "my tiles");
  const std::vector<const char*> plain = {"--export-sheet", "s.png"};
  const ProgramOptions defaults = parseProgramOptions(plain);
  // Columns stay unset when not given, since the default depends on the number of tiles, which is
  // not known while parsing. Spacing has a fixed default of 0.
  EXPECT_EQ(defaults.exportSheet->columns, std::nullopt);
  EXPECT_EQ(defaults.exportSheet->spacing, 0);
  EXPECT_EQ(defaults.argument, "");
}

TEST(ExportOptions, BadCombinationsAndValuesAreNamed) {
  // Ranges are tried just past both ends: 0 and 257 for columns, -1 and 16 for spacing. Names are
  // refused for C++ keywords such as class too, so the header compiles in both languages. A
  // picture called S.TSX is refused because the tileset takes the picture's name with .tsx, and
  // the two would be one file.
  const Refusals table = {
      {{"--export-c"}, "--export-c needs a value"},
      {{"--export-c", "t.h"}, "--export-c needs a TILE"},
      {{"--export-c", "a.h", "--export-c", "b.h", "t"}, "--export-c given twice"},
      {{"--export-c", "t.h", "--name", "int", "t"}, "--name takes a C identifier, not \"int\""},
      {{"--export-c", "t.h", "--name", "class", "t"}, "not \"class\""},
      {{"--export-c", "t.h", "--name", "nullptr", "t"}, "not \"nullptr\""},
      {{"--export-c", "t.h", "--name", "9lives", "t"}, "not \"9lives\""},
      {{"--export-c", "t.h", "--name", "a-b", "t"}, "not \"a-b\""},
      {{"--name", "cave", "t"}, "--name needs --export-c"},
      {{"--export-png", "t.png", "--name", "cave", "t"}, "--name needs --export-c"},
      {{"--export-c", "t.h", "--export-png", "t.png", "t"},
       "--export-c does not go with --export-png"},
      {{"--export-sheet", "s.png", "--export-c", "t.h", "t"},
       "--export-sheet does not go with --export-c"},
      {{"--export-c", "t.h", "--headless", "t"}, "--headless does not go with --export-c"},
      {{"--export-c", "t.h", "--repeat", "2", "t"}, "--repeat needs --export-png"},
      {{"--columns", "2"}, "--columns needs --export-sheet"},
      {{"--spacing", "2"}, "--spacing needs --export-sheet"},
      {{"--export-sheet", "s.png", "--columns", "0"}, "from 1 to 256, not \"0\""},
      {{"--export-sheet", "s.png", "--columns", "257"}, "from 1 to 256, not \"257\""},
      {{"--export-sheet", "s.png", "--spacing", "16"}, "from 0 to 15, not \"16\""},
      {{"--export-sheet", "s.png", "--spacing", "-1"}, "from 0 to 15, not \"-1\""},
      {{"--export-sheet", "s.png", "--spacing", "1", "--spacing", "1"}, "--spacing given twice"},
      {{"--export-sheet", "s.png", "--zoom", "2"}, "--zoom needs --export-png"},
      {{"--keys", "x", "--export-sheet", "s.png"}, "--keys does not go with --export-sheet"},
      {{"--export-sheet", "sub/S.TSX"}, "--export-sheet takes a picture name"},
  };
  expectRefused(table);
}

TEST(ExportHeader, TheArrayIsNamedAfterTheTileUnlessANameIsGiven) {
  TempFolder folder;
  // The dot in the folder's name checks that the extension is looked for in the last part of the
  // path alone.
  std::filesystem::create_directory(folder / "sub.d");
  // Colours wrap at 256: the tile starts at 300, so its first values are 300 - 256 = 44 and then
  // 45, as the header is expected to show.
  folder.write("sub.d/Grass.tsv", tileText(300));
  // The folder and the tile are both typed in another case and without the extension, and must
  // still lead to sub.d/Grass.tsv.
  const Outcome named = headerIn(folder, {"g.h", "lawn"}, "SUB.D/grass");
  EXPECT_EQ(named.status, 0) << named.errors;
  EXPECT_THAT(folder.read("g.h"), HasSubstr("The tile GRASS from"));
  EXPECT_THAT(folder.read("g.h"), HasSubstr("unsigned char lawn[15][15] = {\n    { 44,  45,"));
  // A backslash separates folders as a slash does, and a typed extension does not end up in the
  // identifier, which is in lower case.
  const Outcome unnamed = headerIn(folder, {"g.h", std::nullopt}, "sub.d\\GRASS.TSV");
  EXPECT_EQ(unnamed.status, 0) << unnamed.errors;
  EXPECT_THAT(folder.read("g.h"), HasSubstr("unsigned char grass[15][15]"));
}

// The identifier and the guard of a header, by what precedes them.
std::pair<std::string, std::string> identifierAndGuard(const std::string& header) {
  // Takes the text from the end of `lead` up to a bracket or a line end: "cave" out of "unsigned
  // char cave[15][15]", and the whole rest of the line after "#define ". A lead that is missing
  // gives an empty word.
  const auto wordAfter = [&header](const std::string& lead) {
    const std::size_t at = header.find(lead);
    if (at == std::string::npos) return std::string();
    const std::size_t start = at + lead.size();
    return header.substr(start, header.find_first_of("[\n", start) - start);
  };
  return {wordAfter("unsigned char "), wordAfter("#define ")};
}

// Headers of all the tiles of a folder go into one program: no two share an identifier or a
// guard, whichever tile is exported, and a tile alone keeps its plain identifier.
TEST(ExportHeader, TilesOfOneFolderNeverShareAnIdentifierOrAGuard) {
  TempFolder folder;
  // The first three names come to the same hero_1 once case is dropped and other characters become
  // underscores. hero_1_2 is there because a number added to tell them apart could run into it,
  // and Class becomes a keyword in lower case.
  const std::vector<std::string> tiles = {"hero-1.tsv", "hero 1.tsv",  "Hero_1.TSV", "hero_1_2.tsv",
                                          "hero.tsv",   "hero.v2.tsv", "Class.tsv",  "cave.tsv"};
  for (std::size_t i = 0; i < tiles.size(); ++i) folder.write(tiles[i], tileText(int(i)));
  std::set<std::string> identifiers;
  std::set<std::string> guards;
  // out.h is replaced in each round, so its names are read before the next tile is exported. The
  // whole folder is present each time, as the names must not depend on which tile is chosen.
  for (const std::string& tile : tiles) {
    const Outcome run = headerIn(folder, {"out.h", std::nullopt}, tile);
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto [identifier, guard] = identifierAndGuard(folder.read("out.h"));
    EXPECT_NE(identifier, "class") << tile;
    identifiers.insert(identifier);
    guards.insert(guard);
  }
  // A set drops duplicates, so eight entries for eight tiles mean that no two were alike.
  EXPECT_EQ(identifiers.size(), tiles.size());
  EXPECT_EQ(guards.size(), tiles.size());
  EXPECT_TRUE(identifiers.contains("cave"));
  EXPECT_TRUE(identifiers.contains("hero_1_2"));  // the tile of that name keeps it
  // Typed without its extension the tile gets the same names as before, and no suffix, since no
  // other tile competes for them.
  ASSERT_EQ(headerIn(folder, {"out.h", std::nullopt}, "cave").status, 0);
  const std::pair<std::string, std::string> alone{"cave", "TILE_CAVE_H"};
  EXPECT_EQ(identifierAndGuard(folder.read("out.h")), alone);
}

TEST(ExportHeader, FailuresAreStatusOneWithOneLineAndWriteNothing) {
  TempFolder folder;
  // Three values where a tile needs 15 * 15 = 225, so reading runs out of input.
  folder.write("SHORT.TSV", "1,2,3\r\n");
  folder.write("T.TSV", tileText(0));
  std::filesystem::create_directory(folder / "old.h");
  // Messages name the tile as the user typed it with .TSV added, so "short" is reported as
  // short.TSV. For a folder in the header's place just the start of the message is fixed, which is
  // why the check is StartsWith.
  const std::vector<std::tuple<std::string, std::string_view, std::string>> table = {
      {"out.h", "absent", "quiltworks: reading absent.TSV: File not found (53)\n"},
      {"out.h", "short", "quiltworks: reading short.TSV: Input past end of file (62)\n"},
      {"no/such/out.h", "t", "quiltworks: writing no/such/out.h: Path not found (76)\n"},
      {"old.h", "t", "quiltworks: writing old.h: "},
  };
  const auto before = contentsOf(folder);
  for (const auto& [header, tile, message] : table) {
    const Outcome run = headerIn(folder, {header, std::nullopt}, tile);
    EXPECT_EQ(run.status, 1) << tile;
    EXPECT_THAT(run.errors, ::testing::StartsWith(message));
    // The message has to be a single line, ended by its line break, with nothing printed before or
    // after it.
    EXPECT_EQ(lines(run.errors), 1) << run.errors;
    EXPECT_EQ(contentsOf(folder), before) << header;
  }
}

// Every way an output name can reach a tile, for each export: the tile itself in another case,
// another tile, a link to one.
TEST(Exports, NeverWriteOverATileWhateverTheCase) {
  TempFolder folder;
  folder.write("CAVE.TSV", tileText(1));
  folder.write("Other.tsv", tileText(2));
  // A link whose own name does not look like a tile: writing through it would change Other.tsv.
  std::filesystem::create_symlink("Other.tsv", folder / "link.out");
  // Hard links have no target to follow, so these two are recognised by being the same file as a
  // tile.
  std::filesystem::create_hard_link(folder / "CAVE.TSV", folder / "hard.out");
  std::filesystem::create_hard_link(folder / "Other.tsv", folder / "other.png");
  // Nobody asks for s.tsx by name; it is the tileset that goes with a sheet called s.png, tried at
  // the end of the test.
  std::filesystem::create_symlink("Other.tsv", folder / "s.tsx");
  const auto before = contentsOf(folder);
  // Besides changes of case there are a leading ./ and an absolute path, two more spellings that a
  // comparison of plain names would miss.
  const std::vector<std::string> outputs = {
      "CAVE.TSV",  "cave.tsv", "./Cave.Tsv", (folder / "cave.TSV").string(),
      "OTHER.TSV", "link.out", "hard.out",   "other.png"};
  for (const std::string& output : outputs) {
    // All three exports have run before the first outcome is checked, and the folder is compared
    // once after them.
    for (const Outcome& run :
         {pictureIn(folder, output, "cave"), headerIn(folder, {output, std::nullopt}, "cave"),
          sheetIn(folder, {output, std::nullopt, 0})}) {
      EXPECT_EQ(run.status, 2) << output;
      EXPECT_THAT(run.errors, HasSubstr("would replace a tile")) << output;
      EXPECT_EQ(lines(run.errors), 1) << run.errors;
    }
    EXPECT_EQ(contentsOf(folder), before) << output;
  }
  // The picture s.png is free to be written, yet the export is refused for its second file, and
  // the message names that file rather than the picture.
  const Outcome tileset = sheetIn(folder, {"s.png", std::nullopt, 0});
  EXPECT_EQ(tileset.status, 2);
  EXPECT_EQ(tileset.errors, "quiltworks: the tileset file s.tsx would replace a tile\n");
  EXPECT_EQ(contentsOf(folder), before);
}

// One layout: how many tiles there are, the options given, and the size in pixels that the picture
// must have.
struct SheetCase {
  int tiles;
  // Without a value the export chooses, and the test expects as many columns as there are tiles,
  // up to 16.
  std::optional<int> columns;
  int spacing;
  int width, height;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case
// instead of dumping its bytes. Columns that were not given print as 0, which is no valid number
// of columns.
void PrintTo(const SheetCase& sheet, std::ostream* out) {
  *out << sheet.tiles << " tiles, columns " << sheet.columns.value_or(0) << ", spacing "
       << sheet.spacing;
}

class TileSheetLayout : public ::testing::TestWithParam<SheetCase> {};

// Each tile where its place in the picker's order puts it; colour 0 between and after them.
TEST_P(TileSheetLayout, EveryTileLiesInItsPlaceOfThePickersOrder) {
  const SheetCase sheet = GetParam();
  TempFolder folder;
  std::filesystem::create_directory(folder / "tiles");
  std::vector<std::string> names;
  for (int i = 0; i < sheet.tiles; ++i) {
    // Upper and lower case alternate: the order is the picker's, without case.
    const std::string name = std::string(1, static_cast<char>((i % 2 ? 'a' : 'A') + i)) + ".tsv";
    // Neighbouring tiles start 7 apart. The lowest value is 1, so 0 in the picture can mean just a
    // gap, and with 17 tiles the highest is 1 + 7 * 16 + 42 = 155, short of wrapping at 256.
    folder.write("tiles/" + name, tileText(1 + 7 * i));
    names.push_back(name.substr(0, 1));
  }
  // Neither this nor the hidden file below may take a place; one more tile would shift the layout
  // or the list of names.
  folder.write("tiles/notes.txt", "not a tile");
  folder.write("tiles/.hidden.tsv", tileText(200));
  // The sheet goes to a folder other than that of the tiles, so the two paths cannot be mixed up
  // unnoticed.
  std::filesystem::create_directory(folder / "out");
  const Outcome written = sheetIn(folder, {"out/sheet.png", sheet.columns, sheet.spacing}, "tiles");
  ASSERT_EQ(written.status, 0) << written.errors;

  const auto png = readPng(folder / "out/sheet.png");
  ASSERT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png.width, sheet.width);
  ASSERT_EQ(png.height, sheet.height);
  const Palette& vga = defaultPalette();
  // The size is asserted first because entry 40 is read right after it.
  ASSERT_EQ(png.palette.size(), 256u);
  EXPECT_EQ(png.palette[40].red, expandComponent(vga[40].red));
  EXPECT_EQ(png.palette[40].blue, expandComponent(vga[40].blue));
  const int columns = sheet.columns.value_or(std::min(sheet.tiles, 16));
  // Starts as all 0, so spacing and places without a tile are already right and just the tiles
  // need filling in.
  std::vector<int> expected(static_cast<std::size_t>(png.width * png.height), 0);
  for (int i = 0; i < sheet.tiles; ++i) {
    // Tile i goes to column i % columns and row i / columns. With 2 columns and spacing 1, tile 2
    // has left 0 and top 16.
    const int left = i % columns * (15 + sheet.spacing);
    const int top = i / columns * (15 + sheet.spacing);
    for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 15; ++x)
        expected[static_cast<std::size_t>((top + y) * png.width + left + x)] =
            1 + 7 * i + x + 2 * y;
    }
  }
  EXPECT_EQ(std::vector<int>(png.pixels.begin(), png.pixels.end()), expected);

  const std::string xml = folder.read("out/sheet.tsx");
  EXPECT_EQ(attributeOf(xml, "tileset", "name"), "sheet");
  EXPECT_EQ(attributeOf(xml, "tileset", "tilewidth"), "15");
  EXPECT_EQ(attributeOf(xml, "tileset", "tileheight"), "15");
  EXPECT_EQ(attributeOf(xml, "tileset", "spacing"), std::to_string(sheet.spacing));
  EXPECT_EQ(attributeOf(xml, "tileset", "margin"), "0");
  EXPECT_EQ(attributeOf(xml, "tileset", "columns"), std::to_string(columns));
  // Tiled counts every place of the picture's grid, the empty ones after the last tile too.
  const int rows = (sheet.tiles + columns - 1) / columns;
  EXPECT_EQ(attributeOf(xml, "tileset", "tilecount"), std::to_string(rows * columns));
  // The bare file name without "out/": the tileset lies beside the picture, and the path is
  // relative to the tileset.
  EXPECT_EQ(attributeOf(xml, "image", "source"), "sheet.png");
  EXPECT_EQ(attributeOf(xml, "image", "width"), std::to_string(sheet.width));
  EXPECT_EQ(attributeOf(xml, "image", "height"), std::to_string(sheet.height));
  // Names come without their extension and in the case the file has, in the order of their places.
  EXPECT_EQ(tileNamesOf(xml), names);
}

// Spacing lies between columns and not after the last: 5 columns with spacing 3 are 5 * 15 + 4 * 3
// = 87 wide, even with just 2 tiles. Five tiles in one column with spacing 15 are 5 * 15 + 4 * 15
// = 135 high. 16 and 17 tiles lie on either side of the default's step to a second row.
INSTANTIATE_TEST_SUITE_P(Layouts, TileSheetLayout,
                         ::testing::Values(SheetCase{1, std::nullopt, 0, 15, 15},
                                           SheetCase{4, std::nullopt, 0, 60, 15},
                                           SheetCase{16, std::nullopt, 0, 240, 15},
                                           SheetCase{17, std::nullopt, 0, 240, 30},
                                           SheetCase{3, 2, 1, 31, 31}, SheetCase{2, 5, 3, 87, 15},
                                           SheetCase{5, 1, 15, 15, 135}));

TEST(ExportSheet, NamesAreEscapedForXml) {
  TempFolder folder;
  // One name with the four characters that matter inside a quoted attribute; the ampersand must be
  // replaced without spoiling the entities made for the others.
  folder.write("a&b<\"c\">.tsv", tileText(0));
  const Outcome run = sheetIn(folder, {"x&y.png", std::nullopt, 0});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string xml = folder.read("x&y.tsx");
  EXPECT_THAT(xml, HasSubstr(" name=\"x&amp;y\" "));
  EXPECT_THAT(xml, HasSubstr("<image source=\"x&amp;y.png\" "));
  EXPECT_THAT(xml, HasSubstr("value=\"a&amp;b&lt;&quot;c&quot;&gt;\""));
}

// Whether the text is UTF-8 of characters XML 1.0 holds: no control characters but line ends
// and tabs, no surrogate or overlong form.
bool isXmlText(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte tells how many bytes the character takes. Stray continuation bytes come out as
    // length 2 here and are turned away by the range check below.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0x80) {
      if (lead < 0x20 && lead != '\n' && lead != '\t' && lead != '\r') return false;
    } else if (lead < 0xC2 || lead > 0xF4 || at + length > text.size()) {
      return false;
    } else {
      // Keeps the lead byte's share of the code: the mask is 1F for two bytes, 0F for three and 07
      // for four.
      char32_t code = lead & (0x7F >> length);
      for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return false;
        // Each further byte adds six bits: C3 A9 gives 3, then 3 * 64 + 29 hex = E9.
        code = code << 6 | (next & 0x3F);
      }
      // Decoding alone accepts too much. ED A0 80 comes to D800, a surrogate, and EF BF BE to
      // FFFE, which XML excludes; a code too small for its length is an overlong form.
      if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
          (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
        return false;
    }
    at += length;
  }
  return true;
}

// A file name may be any bytes; the tileset file stays well-formed XML, each byte that is no
// UTF-8 shown as \xHH and real UTF-8 kept.
TEST(ExportSheet, NamesThatAreNotUtf8AreEscapedForXml) {
  TempFolder folder;
  // One name for each way bytes can fail to be XML text: a Latin-1 letter, a sequence cut short, a
  // surrogate, an overlong form and a noncharacter. The last holds valid sequences of two and four
  // bytes and has to come through unchanged.
  const std::vector<std::pair<std::string, std::string>> tiles = {
      {"latin\xE9.tsv", "latin\\xE9"},
      {"cut\xC3.tsv", "cut\\xC3"},
      {"surrogate\xED\xA0\x80.tsv", "surrogate\\xED\\xA0\\x80"},
      {"overlong\xC0\xAF.tsv", "overlong\\xC0\\xAF"},
      {"nonchar\xEF\xBF\xBE.tsv", "nonchar\\xEF\\xBF\\xBE"},
      {"ok\xC3\xA9\xF0\x9F\x99\x82.tsv", "ok\xC3\xA9\xF0\x9F\x99\x82"},
  };
  for (const auto& [file, shown] : tiles) folder.write(file, tileText(0));
  // The picture's own name has such a byte as well; it appears in the tileset's name and in the
  // image source, while the file on disk keeps the raw byte.
  const Outcome run = sheetIn(folder, {"p\xFF.png", std::nullopt, 0});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string xml = folder.read("p\xFF.tsx");
  EXPECT_TRUE(isXmlText(xml)) << xml;
  EXPECT_EQ(attributeOf(xml, "tileset", "name"), "p\\xFF");
  EXPECT_EQ(attributeOf(xml, "image", "source"), "p\\xFF.png");
  std::vector<std::string> expected;
  for (const auto& [file, shown] : tiles) expected.push_back(shown);
  std::vector<std::string> names = tileNamesOf(xml);
  // Both lists are sorted because this test is about the spelling of the names, not about the
  // order in which such bytes are listed.
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

// Whatever fails, the old picture and tileset stay as they were and nothing is added.
TEST(ExportSheet, FailuresAreStatusOneAndChangeNeitherFile) {
  // The first entry of a pair is more than a label: the loop compares it to decide how to set up
  // the folder.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"empty", "quiltworks: no tiles in tiles\n"},
      {"short tile", "quiltworks: reading tiles/SHORT.TSV: Input past end of file (62)\n"},
      {"read-only tileset", "quiltworks: writing sheet.tsx: Path/File access error (75)\n"},
      {"folder as tileset", "quiltworks: writing sheet.tsx: "},
      {"no folder", "quiltworks: listing nowhere: "},
  };
  for (const auto& [fault, message] : table) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "tiles");
    // The short tile gets a good one beside it, so the export fails although part of the sheet
    // could be drawn.
    if (fault != "empty") folder.write("tiles/GOOD.TSV", tileText(0));
    if (fault == "short tile") folder.write("tiles/SHORT.TSV", "1,2\r\n");
    folder.write("sheet.png", "old picture");
    if (fault == "folder as tileset") {
      std::filesystem::create_directory(folder / "sheet.tsx");
    } else {
      folder.write("sheet.tsx", "old tileset");
    }
    // The folder stays writable, so renaming a new file over this one would succeed on POSIX; a
    // tileset made read-only must be respected all the same, and the picture with it.
    if (fault == "read-only tileset") ::chmod((folder / "sheet.tsx").c_str(), 0444);
    const auto before = contentsOf(folder);
    // No folder called nowhere is created in any round, so listing it fails before there is a tile
    // to read.
    const Outcome run =
        sheetIn(folder, {"sheet.png", std::nullopt, 0}, fault == "no folder" ? "nowhere" : "tiles");
    EXPECT_EQ(run.status, 1) << fault;
    EXPECT_THAT(run.errors, ::testing::StartsWith(message)) << fault;
    EXPECT_EQ(lines(run.errors), 1) << run.errors;
    EXPECT_EQ(contentsOf(folder), before) << fault;
  }
}

// The program itself, as a user runs it.
TEST(Exports, TheProgramWritesHeaderAndTileset) {
  TempFolder folder;
  folder.write("CAVE.TSV", tileText(0));
  // Takes the arguments by value because it puts the program's path in front of them, and runs in
  // the temporary folder so that relative names resolve there.
  const auto run = [&folder](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), QUILTWORKS_BINARY);
    return testing::runCommand(folder.path(), arguments);
  };
  EXPECT_EQ(run({"--export-c", "cave.h", "cave"}).status, 0);
  EXPECT_THAT(folder.read("cave.h"), HasSubstr("static const unsigned char cave[15][15]"));
  EXPECT_EQ(run({"--export-sheet", "sheet.png", "--spacing", "2"}).status, 0);
  // A single tile has no neighbour, so the spacing of 2 adds nothing to its 15 pixels, yet the
  // tileset still records it.
  EXPECT_EQ(readPng(folder / "sheet.png").width, 15);
  EXPECT_EQ(attributeOf(folder.read("sheet.tsx"), "tileset", "spacing"), "2");
  const testing::ProgramResult refused = run({"--export-c", "Cave.tsv", "cave"});
  EXPECT_EQ(refused.status, 2);
  // Compared whole, so the program may print nothing besides this line on its error stream.
  EXPECT_EQ(refused.err, "quiltworks: the header Cave.tsv would replace a tile\n");
  const testing::ProgramResult bad = run({"--export-c", "x.h", "--name", "for", "cave"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_THAT(bad.err, HasSubstr("--name takes a C identifier, not \"for\""));
}

}  // namespace
}  // namespace qw
