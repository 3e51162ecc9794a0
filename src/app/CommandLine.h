#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace qw {

// --export-png: the picture to write and how the tile is laid out in it.
struct PngExportOptions {
  std::string picture;
  int repeat = 1;
  int zoom = 1;
};

// What the command line asks for.
struct ProgramOptions {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::optional<std::string> keys;      // a script given on the command line
  std::optional<std::string> keysFile;  // a file holding a script
  int scale = 3;
  bool fullscreen = false;
  bool acceleratedRenderer = false;  // the graphics driver's renderer instead of the software one
  // --recovery or --no-recovery; otherwise on for the window and off headless.
  std::optional<bool> recovery;
  std::optional<PngExportOptions> exportPng;  // the tile named by `argument` out as a picture
  std::string argument;                       // every non-option argument, joined by single blanks
};

// A bad option; the message names it.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The options of the arguments after the program's name. Throws UsageError.
ProgramOptions parseProgramOptions(std::span<const char* const> arguments);

std::string usageText();

}  // namespace qw
