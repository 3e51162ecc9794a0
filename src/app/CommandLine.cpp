#include "app/CommandLine.h"

#include <charconv>
#include <string_view>

namespace qw {
namespace {

constexpr int kMinScale = 1;
constexpr int kMaxScale = 16;

int scaleValue(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      value < kMinScale || value > kMaxScale) {
    throw UsageError("--scale takes a whole number from 1 to 16, not \"" + std::string(text) +
                     "\"");
  }
  return value;
}

void setOnce(std::optional<std::string>& slot, std::string_view option, std::string value) {
  if (slot) throw UsageError(std::string(option) + " given twice");
  slot = std::move(value);
}

void appendArgument(std::string& joined, std::string_view argument) {
  if (!joined.empty()) joined += ' ';
  joined += argument;
}

}  // namespace

ProgramOptions parseProgramOptions(std::span<const char* const> arguments) {
  ProgramOptions options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (optionsEnded || !argument.starts_with("--")) {
      appendArgument(options.argument, argument);
      continue;
    }
    const auto value = [&]() -> std::string {
      if (i + 1 >= arguments.size()) throw UsageError(std::string(argument) + " needs a value");
      return arguments[++i];
    };
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--headless") {
      options.headless = true;
    } else if (argument == "--keys") {
      setOnce(options.keys, argument, value());
    } else if (argument == "--keys-file") {
      setOnce(options.keysFile, argument, value());
    } else if (argument == "--scale") {
      options.scale = scaleValue(value());
    } else if (argument == "--fullscreen") {
      options.fullscreen = true;
    } else if (argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else {
      throw UsageError("unknown option " + std::string(argument));
    }
  }
  if (options.keys && options.keysFile)
    throw UsageError("--keys and --keys-file exclude each other");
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
         "  --help            show this text\n"
         "  --version         show the version\n"
         "  --                take every later argument as part of TILE\n"
         "\n"
         "Exit status: 0 after the credits or the end of a headless script, 1 after a failure\n"
         "report, 2 for a bad option or key script.\n";
}

}  // namespace qw
