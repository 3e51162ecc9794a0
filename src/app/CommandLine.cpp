/*
 * Turns the program's arguments into a ProgramOptions, or throws a UsageError whose text names the
 * offending option. One pass over the arguments fills the options and joins the rest into the tile
 * argument. Rules that span several options are checked after that pass, so the order in which
 * options are given does not matter to them.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <string_view>

#include "files/TilePng.h"

namespace qw {
namespace {

// The usage text spells this limit out by hand, so the two must change together.
constexpr int kMaxScale = 16;

// A whole number from 1 to `largest`, the value of `option`.
int countValue(std::string_view option, std::string_view text, int largest) {
  // from_chars stops at the first character that does not fit, so comparing its end with the
  // text's end is what refuses "12x". It takes no leading plus sign, and a number too big for int
  // comes back as an error, not a wrapped value.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
      value > largest) {
    throw UsageError(std::string(option) + " takes a whole number from 1 to " +
                     std::to_string(largest) + ", not \"" + std::string(text) + "\"");
  }
  return value;
}

bool isAccelerated(std::string_view renderer) {
  if (renderer == "accelerated") return true;
  if (renderer == "software") return false;
  throw UsageError("--renderer takes software or accelerated, not \"" + std::string(renderer) +
                   "\"");
}

// A repeat is refused even when it gives the same value. Options that do not pass through here,
// such as --scale, let the last one win: "--scale 2 --scale 5" leaves 5.
void setOnce(std::optional<int>& slot, std::string_view option, int value) {
  if (slot) throw UsageError(std::string(option) + " given twice");
  slot = value;
}

void setOnce(std::optional<std::string>& slot, std::string_view option, std::string value) {
  if (slot) throw UsageError(std::string(option) + " given twice");
  slot = std::move(value);
}

// Lets a tile argument with spaces go unquoted: the arguments "my" and "tile" become "my tile".
void appendArgument(std::string& joined, std::string_view argument) {
  if (!joined.empty()) joined += ' ';
  joined += argument;
}

// The picture options, checked against the rest of the command line.
std::optional<PngExportOptions> pngExport(const ProgramOptions& options,
                                          std::optional<std::string> picture,
                                          std::optional<int> repeat, std::optional<int> zoom,
                                          std::string_view editorOption) {
  // Without a picture, --repeat and --zoom would have no effect, so they are refused rather than
  // ignored.
  if (!picture) {
    if (repeat) throw UsageError("--repeat needs --export-png");
    if (zoom) throw UsageError("--zoom needs --export-png");
    return std::nullopt;
  }
  // Whichever editor option came last is the one named: "--headless --scale 2 --export-png a.png
  // t" complains about --scale.
  if (!editorOption.empty())
    throw UsageError(std::string(editorOption) + " does not go with --export-png");
  if (options.argument.empty()) throw UsageError("--export-png needs a TILE");
  // With neither option given, the tile is drawn once, one pixel to a cell.
  return PngExportOptions{std::move(*picture), repeat.value_or(1), zoom.value_or(1)};
}

}  // namespace

ProgramOptions parseProgramOptions(std::span<const char* const> arguments) {
  ProgramOptions options;
  std::optional<std::string> picture;
  std::optional<int> repeat;
  std::optional<int> zoom;
  // One name is enough, since it serves just to detect a clash with --export-png and to word the
  // message. The view points into the caller's argument strings.
  std::string_view editorOption;  // the last option that only the editor takes
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Apart from -h, an argument with a single dash counts as tile text, as does everything after
    // "--", even another "--".
    if (optionsEnded || (!argument.starts_with("--") && argument != "-h")) {
      appendArgument(options.argument, argument);
      continue;
    }
    // Takes the next argument whatever it looks like, so "--keys --headless" makes "--headless"
    // the script. Advancing i keeps the loop from reading the value again as an option. It runs
    // before setOnce looks at the slot, so a second --keys at the very end is reported as lacking
    // a value, not as given twice.
    const auto value = [&]() -> std::string {
      if (i + 1 >= arguments.size()) throw UsageError(std::string(argument) + " needs a value");
      return arguments[++i];
    };
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--headless") {
      options.headless = true;
      editorOption = argument;
    } else if (argument == "--keys") {
      setOnce(options.keys, argument, value());
      editorOption = argument;
    } else if (argument == "--keys-file") {
      setOnce(options.keysFile, argument, value());
      editorOption = argument;
    } else if (argument == "--scale") {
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
      // Repeating the same choice is harmless; a contradiction is refused. The slot stays empty
      // when neither is given, which leaves the default to the caller.
      if (options.recovery && *options.recovery != on)
        throw UsageError("--recovery and --no-recovery exclude each other");
      options.recovery = on;
      editorOption = argument;
    } else if (argument == "--export-png") {
      setOnce(picture, argument, value());
    } else if (argument == "--repeat") {
      setOnce(repeat, argument, countValue(argument, value(), kMaxTileRepeat));
    } else if (argument == "--zoom") {
      setOnce(zoom, argument, countValue(argument, value(), kMaxTileZoom));
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else {
      throw UsageError("unknown option " + std::string(argument));
    }
  }
  if (options.keys && options.keysFile)
    throw UsageError("--keys and --keys-file exclude each other");
  // Has to wait until the loop is done, because --zoom or an editor option may come before or
  // after --export-png. It also runs when --help was given, so "--help --zoom 2" throws.
  options.exportPng = pngExport(options, std::move(picture), repeat, zoom, editorOption);
  return options;
}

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
         "  --export-png OUT.png [--repeat N] [--zoom K]\n"
         "                    write TILE as a PNG picture, repeated N x N times (1..16)\n"
         "                    with each cell K x K pixels (1..32), and end\n"
         "  --help, -h        show this text\n"
         "  --version         show the version\n"
         "  --                take every later argument as part of TILE\n"
         "\n"
         "Exit status: 0 after the credits, the end of a headless script or a written\n"
         "picture, 1 after a failure report or when the picture cannot be made, 2 for a bad\n"
         "option or key script.\n";
}

}  // namespace qw
