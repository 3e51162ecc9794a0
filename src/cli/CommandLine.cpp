/*
 * Turns the argument list into a ProgramOptions in one pass from left to right, then checks the
 * options against one another. An argument that is not part of a name goes first to the export
 * options, gathered in an ExportArguments, and then to the options stored directly in the result.
 * Rules that span several arguments wait until the loop is done, so the order on the command line
 * does not matter to them. setExports runs last because it needs the whole joined name and the
 * last editor option seen. A refusal is thrown as ProgramExit where it is found, so a caller gets
 * a complete result or none.
 */
#include "cli/CommandLine.h"

#include <charconv>
#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>

#include "files/CHeader.h"
#include "files/PaletteFile.h"
#include "files/QuiltFile.h"
#include "files/TilePng.h"
#include "files/TileSheet.h"
#include "platform/FileNames.h"

namespace qw {
namespace {

// The upper limit of --scale. usageText spells out the same 16, so the two have to change
// together.
constexpr int kMaxScale = 16;

// A whole number from `lowest` to `largest`, the value of `option`.
int countValue(std::string_view option, std::string_view text, int largest, int lowest = 1) {
  // from_chars takes no leading blank or plus sign and ignores the locale. It does read a minus
  // sign, so "-3" is turned down by the range test and not by the parse.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Comparing `end` with the end of the text refuses trailing characters: "4x" parses as 4 but
  // stops one character short. A number too large for int sets `error` and gets the same message
  // as one outside the limits.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest ||
      value > largest) {
    throw ProgramExit(RunEnd::BadUsage,
                      std::string(option) + " takes a whole number from " + std::to_string(lowest) +
                          " to " + std::to_string(largest) + ", not \"" + std::string(text) + "\"");
  }
  return value;
}

// Far more than there can be records.
constexpr int kMostRecordNumber = 1'000'000;

// Looks at digits only, not at the size, because it just decides whether the word after --recover
// belongs to it. "0" and "99999999999" pass here and are then refused by countValue with a
// message, instead of being taken for a tile's name.
bool isRecordNumber(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The match is exact and minds case. Anything but the two words throws, so false means that
// software was asked for.
bool isAccelerated(std::string_view renderer) {
  if (renderer == "accelerated") return true;
  if (renderer == "software") return false;
  throw ProgramExit(RunEnd::BadUsage, "--renderer takes software or accelerated, not \"" +
                                          std::string(renderer) + "\"");
}

// Keeps a repeated option from quietly replacing the first. The caller has worked out the value
// before this check runs, so a second --zoom with a bad number is reported for its number, not for
// the repetition.
void setOnce(std::optional<int>& slot, std::string_view option, int value) {
  if (slot) throw ProgramExit(RunEnd::BadUsage, std::string(option) + " given twice");
  slot = value;
}

// An empty text fills the slot too, so an option given with "" counts as given.
void setOnce(std::optional<std::string>& slot, std::string_view option, std::string value) {
  if (slot) throw ProgramExit(RunEnd::BadUsage, std::string(option) + " given twice");
  slot = std::move(value);
}

// Puts a name back together that the shell split at its blanks: MY and CAVE become "MY CAVE".
// However many blanks stood between the words, one comes back.
void appendArgument(std::string& joined, std::string_view argument) {
  if (!joined.empty()) joined += ' ';
  joined += argument;
}

// The export options as given, checked together once every argument is read.
struct ExportArguments {
  // The values stay optional, without their defaults, so that chosenExport can tell what was
  // really given: --repeat 1 without --export-png is refused although 1 is the default.
  std::optional<std::string> png;
  std::optional<int> repeat;
  std::optional<int> zoom;
  std::optional<std::string> header;
  std::optional<std::string> identifier;
  bool palette = false;
  std::optional<std::string> paletteFile;
  std::optional<std::string> sheet;
  std::optional<int> columns;
  std::optional<int> spacing;
  // Unset, kNoTransparentColour for the word none, or an index from 0 to 255.
  std::optional<int> transparent;
  std::optional<std::string> tmx;
};

// Takes one export option and its value; false for any other argument.
bool takeExportOption(std::string_view argument, ExportArguments& given,
                      const std::function<std::string()>& value) {
  // value() moves the caller's loop on by one argument. A branch that takes a value must call it
  // exactly once, and a branch for a plain flag not at all.
  if (argument == "--export-png") {
    setOnce(given.png, argument, value());
  } else if (argument == "--repeat") {
    setOnce(given.repeat, argument, countValue(argument, value(), kMaxTileRepeat));
  } else if (argument == "--zoom") {
    setOnce(given.zoom, argument, countValue(argument, value(), kMaxTileZoom));
  } else if (argument == "--export-c") {
    setOnce(given.header, argument, value());
  } else if (argument == "--name") {
    setOnce(given.identifier, argument, value());
    // Tested after storing, as the text has been moved into the slot by then.
    if (!isCIdentifier(*given.identifier))
      throw ProgramExit(RunEnd::BadUsage,
                        "--name takes a C identifier, not \"" + *given.identifier + "\"");
  } else if (argument == "--palette") {
    // A flag has no optional slot for setOnce, so the repetition is caught here.
    if (given.palette) throw ProgramExit(RunEnd::BadUsage, "--palette given twice");
    given.palette = true;
  } else if (argument == "--export-palette") {
    setOnce(given.paletteFile, argument, value());
    if (!paletteFormatFor(*given.paletteFile))
      throw ProgramExit(RunEnd::BadUsage,
                        "--export-palette takes a name ending in .gpl, .pal, .hex or .act, not \"" +
                            *given.paletteFile + "\"");
  } else if (argument == "--export-sheet") {
    setOnce(given.sheet, argument, value());
  } else if (argument == "--columns") {
    setOnce(given.columns, argument, countValue(argument, value(), kMaxSheetColumns));
  } else if (argument == "--spacing") {
    // Zero is a valid spacing, so the lowest value is passed in place of the default 1.
    setOnce(given.spacing, argument, countValue(argument, value(), kMaxSheetSpacing, 0));
  } else if (argument == "--export-tmx") {
    setOnce(given.tmx, argument, value());
  } else if (argument == "--transparent") {
    // Kept in a variable because it is looked at twice below; a second value() would swallow the
    // next argument.
    const std::string index = value();
    // The word none becomes -1, which countValue cannot return here as it starts at 0, so the two
    // meanings stay apart.
    setOnce(given.transparent, argument,
            index == "none" ? kNoTransparentColour : countValue(argument, index, 255, 0));
  } else {
    // Nothing has been consumed on this path, so the caller can compare the same argument with its
    // own options.
    return false;
  }
  return true;
}

// An option that was not given passes, whatever the export.
void requireExport(bool exporting, std::string_view exportOption, std::string_view option,
                   bool given) {
  if (given && !exporting)
    throw ProgramExit(RunEnd::BadUsage,
                      std::string(option) + " needs " + std::string(exportOption));
}

// The one export asked for, if any; every option that only goes with another one is refused.
std::string_view chosenExport(const ExportArguments& given, std::string_view editorOption) {
  // Empty as long as no export has been met. It views string literals, so the result does not
  // depend on how long `given` lives.
  std::string_view chosen;
  // The order of this table, not of the command line, decides the wording: --export-c and
  // --export-png together are reported as "--export-c does not go with --export-png" either way
  // round.
  for (const auto& [asked, name] : {std::pair{given.png.has_value(), "--export-png"},
                                    std::pair{given.header.has_value(), "--export-c"},
                                    std::pair{given.sheet.has_value(), "--export-sheet"},
                                    std::pair{given.paletteFile.has_value(), "--export-palette"},
                                    std::pair{given.tmx.has_value(), "--export-tmx"}}) {
    if (!asked) continue;
    if (!chosen.empty())
      throw ProgramExit(RunEnd::BadUsage,
                        std::string(name) + " does not go with " + std::string(chosen));
    chosen = name;
  }
  // At most one export is left at this point, so --columns beside --export-png is refused as
  // needing --export-sheet.
  requireExport(given.png.has_value(), "--export-png", "--repeat", given.repeat.has_value());
  requireExport(given.png.has_value(), "--export-png", "--zoom", given.zoom.has_value());
  requireExport(given.header.has_value(), "--export-c", "--name", given.identifier.has_value());
  requireExport(given.header.has_value(), "--export-c", "--palette", given.palette);
  requireExport(given.sheet.has_value(), "--export-sheet", "--columns", given.columns.has_value());
  requireExport(given.sheet.has_value(), "--export-sheet", "--spacing", given.spacing.has_value());
  requireExport(given.sheet.has_value(), "--export-sheet", "--transparent",
                given.transparent.has_value());
  // Several editor options may have been given; the message names the last of them.
  if (!chosen.empty() && !editorOption.empty())
    throw ProgramExit(RunEnd::BadUsage,
                      std::string(editorOption) + " does not go with " + std::string(chosen));
  return chosen;
}

// The exports, checked against the rest of the command line.
void setExports(ProgramOptions& options, ExportArguments given, std::string_view editorOption) {
  // Has to come first: once it returns, at most one of the five exports is set, and the blocks
  // below exclude one another.
  const std::string_view chosen = chosenExport(given, editorOption);
  // Asks only that something is named. Whether such a tile exists is not looked at here.
  if ((given.png || given.header) && options.argument.empty())
    throw ProgramExit(RunEnd::BadUsage, std::string(chosen) + " needs a TILE");
  if (given.tmx && !isQuiltFileName(options.argument))
    throw ProgramExit(RunEnd::BadUsage, "--export-tmx needs a QUILT (a .quilt file)");
  if (given.tmx) options.exportTmx = std::move(given.tmx);
  // The defaults are filled in only now, after chosenExport has used the empty slots to see what
  // was given.
  if (given.png)
    options.exportPng =
        PngExportOptions{std::move(*given.png), given.repeat.value_or(1), given.zoom.value_or(1)};
  if (given.header)
    options.exportC =
        CHeaderExportOptions{std::move(*given.header), std::move(given.identifier), given.palette};
  if (given.paletteFile) {
    if (!options.argument.empty())
      throw ProgramExit(RunEnd::BadUsage, "--export-palette takes no TILE");
    options.exportPalette = std::move(given.paletteFile);
  }
  if (given.sheet) {
    // The tileset file goes beside the picture under the picture's name with .tsx. A picture
    // called cave.tsx would share that name and the two outputs would collide; ignoring case
    // catches CAVE.TSX as well.
    if (sameNameIgnoringCase(tilesetPathFor(*given.sheet).filename().string(),
                             std::filesystem::path(*given.sheet).filename().string()))
      throw ProgramExit(RunEnd::BadUsage,
                        "--export-sheet takes a picture name that does not end in .tsx");
    // The columns stay optional because their default depends on the number of tiles, which is not
    // known yet; the spacing gets its default here.
    options.exportSheet =
        SheetExportOptions{std::move(*given.sheet), given.columns, given.spacing.value_or(0)};
    options.transparentColour = given.transparent;
  }
}

}  // namespace

// The first bad option ends the parse, so the leftmost of several is the one reported, and --help
// does not excuse a bad option elsewhere on the line.
ProgramOptions parseProgramOptions(std::span<const char* const> arguments) {
  ProgramOptions options;
  ExportArguments exports;
  std::string_view editorOption;  // the last option that only the editor takes
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // A lone "-" counts as an option and is refused as unknown. An empty argument does not begin
    // with a dash and goes into the name.
    if (optionsEnded || !argument.starts_with('-')) {
      appendArgument(options.argument, argument);
      options.arguments.emplace_back(argument);
      continue;
    }
    // Advances `i`, so the loop goes on behind the value. The next argument is taken as it stands,
    // even with a dash in front: "--keys --headless" makes --headless the script.
    const auto value = [&]() -> std::string {
      if (i + 1 >= arguments.size())
        throw ProgramExit(RunEnd::BadUsage, std::string(argument) + " needs a value");
      return arguments[++i];
    };
    // Must stand before the chain below, which ends by refusing whatever it does not know.
    if (takeExportOption(argument, exports, value)) continue;
    if (argument == "--") {
      // The mark itself is dropped. A second -- after it is an ordinary argument and becomes part
      // of the name.
      optionsEnded = true;
    } else if (argument == "--headless") {
      options.headless = true;
      // A new option that only the editor takes has to set this as well; otherwise an export would
      // accept it and ignore it.
      editorOption = argument;
    } else if (argument == "--keys") {
      setOnce(options.keys, argument, value());
      editorOption = argument;
    } else if (argument == "--keys-file") {
      setOnce(options.keysFile, argument, value());
      editorOption = argument;
    } else if (argument == "--scale") {
      // Not limited to one use: a later --scale replaces an earlier one.
      options.scale = countValue(argument, value(), kMaxScale);
      editorOption = argument;
    } else if (argument == "--fullscreen") {
      options.fullscreen = true;
      editorOption = argument;
    } else if (argument == "--renderer") {
      options.acceleratedRenderer = isAccelerated(value());
      editorOption = argument;
    } else if (argument == "--recovery" || argument == "--no-recovery") {
      const bool on = argument == "--recovery";
      // Repeating the same choice is harmless; only the opposite one is refused.
      if (options.recovery && *options.recovery != on)
        throw ProgramExit(RunEnd::BadUsage, "--recovery and --no-recovery exclude each other");
      options.recovery = on;
      editorOption = argument;
    } else if (argument == "--recover") {
      // The two forms share this check, so --recover followed by --recover 2 is refused too.
      if (options.listRecords || options.recordToOpen)
        throw ProgramExit(RunEnd::BadUsage, "--recover given twice");
      // The number may be left out, so the next argument is looked at before it is taken. In
      // "--recover CAVE" the word stays for the loop, becomes the name and is refused after it.
      const bool numbered = i + 1 < arguments.size() && isRecordNumber(arguments[i + 1]);
      if (numbered) {
        options.recordToOpen = countValue(argument, arguments[++i], kMostRecordNumber);
      } else {
        options.listRecords = true;
      }
      editorOption = argument;
    } else if (argument == "--help" || argument == "-h") {
      // Not noted in editorOption, so it may stand beside an export; the caller decides which one
      // counts.
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else {
      throw ProgramExit(RunEnd::BadUsage, "unknown option " + std::string(argument));
    }
  }
  if (options.keys && options.keysFile)
    throw ProgramExit(RunEnd::BadUsage, "--keys and --keys-file exclude each other");
  if ((options.listRecords || options.recordToOpen) && !options.argument.empty())
    throw ProgramExit(RunEnd::BadUsage, "--recover opens a record, not a TILE");
  // `recovery` is optional, so this holds only after an explicit --no-recovery, not when neither
  // option was given.
  if ((options.listRecords || options.recordToOpen) && options.recovery == false)
    throw ProgramExit(RunEnd::BadUsage, "--recover does not go with --no-recovery");
  // Called after the loop so that TILE may stand before or after the export option it goes with.
  setExports(options, std::move(exports), editorOption);
  return options;
}

// The limits and defaults are written out by hand and not taken from the constants, so changing
// one of those means changing this text too.
std::string usageText() {
  return "Usage: quiltworks [OPTIONS] [TILE...]\n"
         "Edits a 15 x 15 tile; TILE names the tile file to open (.TSV when it has no dot).\n"
         "\n"
         "Options:\n"
         "  --headless        run without a window, keys from the script only\n"
         "  --keys SCRIPT     type the key script SCRIPT first\n"
         "  --keys-file FILE  type the key script in FILE first\n"
         "  --scale N         magnify the window N times (1..16, default 3)\n"
         "  --fullscreen      start in full screen (Alt+Enter toggles)\n"
         "  --renderer software|accelerated\n"
         "                    draw the window on the CPU (default) or through the\n"
         "                    graphics driver\n"
         "  --recovery        keep the unsaved tile against a crash, headless too\n"
         "  --no-recovery     keep no record of the unsaved tile in the window\n"
         "  --recover         list the kept unsaved tiles (number, time, folder, name)\n"
         "  --recover N       open the Nth of them, whatever its folder\n"
         "  --export-png OUT.png [--repeat N] [--zoom K]\n"
         "                    write TILE as a PNG picture, repeated N x N times (1..16)\n"
         "                    with each cell K x K pixels (1..32), and end\n"
         "  --export-png OUT.png QUILT\n"
         "                    write the quilt file QUILT as a PNG picture at actual\n"
         "                    size, and end\n"
         "  --export-tmx OUT.tmx QUILT\n"
         "                    write the quilt file QUILT as a Tiled map, with its\n"
         "                    tileset OUT-tiles.tsx and OUT-tiles.png, and end\n"
         "  --export-c OUT.h [--name IDENT] [--palette] TILE...|QUILT|FOLDER\n"
         "                    write a C header and end: one TILE as one array, IDENT\n"
         "                    (by default the tile's name); several, or a FOLDER's, as\n"
         "                    one array of them (IDENT by default OUT's name); a .quilt\n"
         "                    file as its map and its tiles (IDENT by default its\n"
         "                    name); --palette adds the palette's colours\n"
         "  --export-palette OUT.gpl|OUT.pal|OUT.hex|OUT.act\n"
         "                    write the palette for GIMP, Paint Shop Pro, as RRGGBB\n"
         "                    lines or for Photoshop, and end\n"
         "  --export-sheet OUT.png [--columns N] [--spacing K] [--transparent C]\n"
         "                 [FOLDER]\n"
         "                    write every tile of FOLDER (the current one by default)\n"
         "                    into one tileset picture, N to a row (1..256, default as\n"
         "                    many as there are up to 16), K pixels apart (0..15,\n"
         "                    default 0), with OUT.tsx, its Tiled tileset, and end;\n"
         "                    colour C (0..255, or none) is transparent, kept for the\n"
         "                    folder's later exports\n"
         "  --help, -h        show this text\n"
         "  --version         show the version\n"
         "  --                take every later argument as part of TILE (one that\n"
         "                    begins with - is taken only after it)\n"
         "\n"
         "Exit status: 0 after the credits, the end of a headless script or a written\n"
         "export, 1 after a failure report or when an export cannot be made, 2 for a bad\n"
         "option or key script, or an export that would replace a tile.\n";
}

}  // namespace qw
