/*
 * Writes a tile as a C header: an array of colour numbers inside an include guard, with the
 * palette as a second array on request. The array's name comes from the tile's file name by way of
 * cIdentifierFor, and cIdentifierAmong adds a number where several files of a folder would get the
 * same one. That identifier then names both the array and the guard in cHeaderText, whose text
 * writeCHeader puts on the disk. Apart from that last step the functions only build strings and
 * keep no state between calls.
 */
#include "files/CHeader.h"

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "files/TilePng.h"
#include "platform/AsciiCase.h"
#include "platform/FileNames.h"
#include "platform/ReplacementFile.h"
#include "platform/Screen.h"
#include "platform/ScreenImage.h"

namespace qw {
namespace {

// The comparison is exact, letter case included. Entries with capitals, such as _Bool, can
// therefore match only a name given to isCIdentifier as it stands, since cIdentifierFor lowers its
// letters before it looks here.
constexpr std::string_view kCKeywords[] = {"_Alignas",
                                           "_Alignof",
                                           "_Atomic",
                                           "_BitInt",
                                           "_Bool",
                                           "_Complex",
                                           "_Decimal128",
                                           "_Decimal32",
                                           "_Decimal64",
                                           "_Generic",
                                           "_Imaginary",
                                           "_Noreturn",
                                           "_Static_assert",
                                           "_Thread_local",
                                           "alignas",
                                           "alignof",
                                           "auto",
                                           "bool",
                                           "break",
                                           "case",
                                           "char",
                                           "const",
                                           "constexpr",
                                           "continue",
                                           "default",
                                           "do",
                                           "double",
                                           "else",
                                           "enum",
                                           "extern",
                                           "false",
                                           "float",
                                           "for",
                                           "goto",
                                           "if",
                                           "inline",
                                           "int",
                                           "long",
                                           "nullptr",
                                           "register",
                                           "restrict",
                                           "return",
                                           "short",
                                           "signed",
                                           "sizeof",
                                           "static",
                                           "static_assert",
                                           "struct",
                                           "switch",
                                           "thread_local",
                                           "true",
                                           "typedef",
                                           "typeof",
                                           "typeof_unqual",
                                           "union",
                                           "unsigned",
                                           "void",
                                           "volatile",
                                           "while"};

// Keywords of C++ that C lacks: a header for a game engine is often included from C++.
constexpr std::string_view kCppOnlyKeywords[] = {"and",
                                                 "and_eq",
                                                 "asm",
                                                 "bitand",
                                                 "bitor",
                                                 "catch",
                                                 "char16_t",
                                                 "char32_t",
                                                 "char8_t",
                                                 "class",
                                                 "co_await",
                                                 "co_return",
                                                 "co_yield",
                                                 "compl",
                                                 "concept",
                                                 "const_cast",
                                                 "consteval",
                                                 "constinit",
                                                 "decltype",
                                                 "delete",
                                                 "dynamic_cast",
                                                 "explicit",
                                                 "export",
                                                 "friend",
                                                 "mutable",
                                                 "namespace",
                                                 "new",
                                                 "noexcept",
                                                 "not",
                                                 "not_eq",
                                                 "operator",
                                                 "or",
                                                 "or_eq",
                                                 "private",
                                                 "protected",
                                                 "public",
                                                 "reinterpret_cast",
                                                 "requires",
                                                 "static_cast",
                                                 "template",
                                                 "this",
                                                 "throw",
                                                 "try",
                                                 "typeid",
                                                 "typename",
                                                 "using",
                                                 "virtual",
                                                 "wchar_t",
                                                 "xor",
                                                 "xor_eq"};

// The ranges are spelled out instead of calling std::isalpha, so the locale plays no part and a
// byte above 127 is simply no letter, whether char is signed or not.
bool isIdentifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isIdentifierCharacter(char c) {
  return isIdentifierStart(c) || (c >= '0' && c <= '9');
}

// A plain linear search, so the lists need not stay sorted.
bool isIn(std::string_view word, std::span<const std::string_view> keywords) {
  return std::find(keywords.begin(), keywords.end(), word) != keywords.end();
}

bool isAnyKeyword(std::string_view word) {
  return isIn(word, kCKeywords) || isIn(word, kCppOnlyKeywords);
}

// The identifier cave gives TILE_CAVE_H. Names from cIdentifierFor are all in lower case, so
// raising the letters never makes two different ones share a guard.
std::string guardFor(std::string_view identifier) {
  return "TILE_" + upperCasedAscii(identifier) + "_H";
}

}  // namespace

std::string commentSafe(std::string_view name) {
  std::string safe(name);
  for (char& c : safe) {
    if (c < ' ' || c > '~' || c == '*' || c == '/' || c == '\\' || c == '?') c = '_';
  }
  return safe;
}

// One braced line for each row, the last without a comma but still ending its line, so that the
// caller's closing brace starts a new one.
std::string tileRowsText(const TileGrid& tile, std::string_view indent) {
  std::string rows;
  for (int y = 0; y < TileGrid::kSize; ++y) {
    rows += std::string(indent) + "{";
    for (int x = 0; x < TileGrid::kSize; ++x) {
      const std::string number = std::to_string(shownColour(tile(x, y)));
      // Numbers are set right in three columns, 7 with two blanks before it and 42 with one. This
      // relies on shownColour giving at most three characters; with more the unsigned subtraction
      // would wrap.
      rows += std::string(3 - number.size(), ' ') + number;
      rows += x + 1 < TileGrid::kSize ? ", " : "}";
    }
    rows += y + 1 < TileGrid::kSize ? ",\n" : "\n";
  }
  return rows;
}

// The array has a guard of its own besides the tile's, so a source that includes several tile
// headers with palettes defines it only once.
std::string paletteArrayText() {
  const auto palette = rgbPalette(defaultPalette());
  std::string text =
      "#ifndef " + std::string(kPaletteGuard) + "\n#define " + std::string(kPaletteGuard) +
      "\n/* The standard VGA palette: red, green and blue of each colour, 0 to 255. */\n" +
      "static const unsigned char " + std::string(kPaletteArray) + "[256][3] = {\n";
  for (std::size_t colour = 0; colour < 256; ++colour) {
    text += colour % 4 == 0 ? "    " : " ";
    text += "{";
    for (std::size_t component = 0; component < 3; ++component) {
      const std::string number = std::to_string(palette[colour * 3 + component]);
      text += std::string(3 - number.size(), ' ') + number + (component < 2 ? ", " : "}");
    }
    // Four colours share a line. Colour 255 must be tested first, because 255 % 4 is 3 as well and
    // the last entry takes no comma.
    text += colour == 255 ? "\n" : colour % 4 == 3 ? ",\n" : ",";
  }
  return text + "};\n#endif\n";
}

// The test for empty text has to come first, as text[0] is read right after it. Keywords are
// matched exactly, so int is refused while Int passes.
bool isCIdentifier(std::string_view text) {
  return !text.empty() && isIdentifierStart(text[0]) &&
         std::all_of(text.begin(), text.end(), isIdentifierCharacter) && !isAnyKeyword(text);
}

// The result passes isCIdentifier for any input: My-Cave gives my_cave, 2cave gives tile_2cave,
// INT gives tile_int and an empty name gives tile_. Lowering the letters before the keyword test
// is what catches INT.
std::string cIdentifierFor(std::string_view tileName) {
  std::string identifier = lowerCasedAscii(tileName);
  for (char& c : identifier)
    if (!isIdentifierCharacter(c)) c = '_';
  if (identifier.empty() || !isIdentifierStart(identifier[0]) || isAnyKeyword(identifier))
    identifier = "tile_" + identifier;
  return identifier;
}

// Numbers all the files in the same way whichever one is asked for, so as long as the folder's
// files stay the same, each call gives a file the same identifier and no two names share one.
std::string cIdentifierAmong(std::string_view fileName, std::span<const std::string> folderFiles) {
  std::vector<std::string> names(folderFiles.begin(), folderFiles.end());
  // A tile not yet saved in the folder still has to take its place among the others.
  if (std::find(names.begin(), names.end(), fileName) == names.end()) names.emplace_back(fileName);
  // Sorted so that the suffixes follow the order of the names, not the order the folder was listed
  // in.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return nameLess(a, b); });
  // Only the part before the first dot counts, so v1.2.tsv has the base v1, the same as v1.tsv.
  const auto baseOf = [](std::string_view name) {
    return cIdentifierFor(upperCasedAscii(name.substr(0, name.find('.'))));
  };
  // All bases are gathered before any name is given out, so that a suffix can steer clear of files
  // that come later in the order.
  std::set<std::string> bases;
  for (const std::string& name : names) bases.insert(baseOf(name));
  std::set<std::string> taken;
  for (const std::string& name : names) {
    const std::string base = baseOf(name);
    // With a-b.tsv, a_b.tsv and a_b_2.tsv the first two share the base a_b. Whichever sorts first
    // keeps it; the other finds a_b taken, skips a_b_2 as the third file's own base and becomes
    // a_b_3. The test against `base` is needed because each base is itself in `bases`.
    std::string identifier = base;
    // A suffixed one never takes what is another tile's own.
    for (int suffix = 2;
         taken.contains(identifier) || (identifier != base && bases.contains(identifier)); ++suffix)
      identifier = base + "_" + std::to_string(suffix);
    // Names further on cannot change this result except through `bases`, which is already
    // complete.
    if (name == fileName) return identifier;
    taken.insert(identifier);
  }
  return baseOf(fileName);  // not reached: the file is among the names
}

// The identifier goes into the code unchanged, so it must already be a valid one, as isCIdentifier
// tests; the tile's name appears only in the comment and is cleaned by commentSafe.
std::string cHeaderText(const TileGrid& tile, std::string_view tileName,
                        std::string_view identifier, bool withPalette) {
  const std::string guard = guardFor(identifier);
  const std::string name(identifier);
  std::string text = "/* The tile " + commentSafe(tileName) +
                     " from Quiltworks: 15 x 15 colour numbers of the standard\n"
                     "   VGA palette, " +
                     name + "[row][column], rows from the top, columns from the left. */\n";
  text += "#ifndef " + guard + "\n#define " + guard + "\n\n";
  // Being static, the array can be included by several sources of one program without clashing at
  // link time. The size is written out here and in the comment above, so a change of
  // TileGrid::kSize has to be made in both.
  text += "static const unsigned char " + name + "[15][15] = {\n";
  text += tileRowsText(tile, "    ");
  text += "};\n\n";
  // The palette lies inside the tile's own guard, which the last line closes.
  if (withPalette) text += paletteArrayText() + "\n";
  return text + "#endif\n";
}

// The commit comes last, so an exception while the text is built or written means it is never
// reached.
void writeCHeader(const std::filesystem::path& path, const TileGrid& tile,
                  std::string_view tileName, std::string_view identifier, bool withPalette) {
  ReplacementFile replacement(path);
  replacement.write(cHeaderText(tile, tileName, identifier, withPalette));
  replacement.commit();
}

}  // namespace qw
