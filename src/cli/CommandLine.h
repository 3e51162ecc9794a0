#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Failure.h"

namespace qw {

// --export-png: the picture to write and how the tile is laid out in it.
struct PngExportOptions {
  std::string picture;
  int repeat = 1;
  int zoom = 1;
};

// --export-c: the header to write and the name of its array (the tile's, made an identifier,
// when none is given).
struct CHeaderExportOptions {
  std::string header;
  std::optional<std::string> identifier;
  bool palette = false;  // --palette: the palette's array beside the tiles
};

// --export-sheet: the tileset picture to write (its TSX file beside it, named as it with .tsx)
// and the layout; no columns asked for is the default for the number of tiles.
struct SheetExportOptions {
  std::string picture;
  std::optional<int> columns;
  int spacing = 0;
};
// --transparent "none".
inline constexpr int kNoTransparentColour = -1;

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
  // --recover: list the records of unsaved tiles; --recover N: open the Nth of that list.
  bool listRecords = false;
  std::optional<int> recordToOpen;
  std::optional<PngExportOptions> exportPng;      // the tile named by `argument` out as a picture
  std::optional<CHeaderExportOptions> exportC;    // the tile out as a C header
  std::optional<SheetExportOptions> exportSheet;  // the folder `argument` out as a tileset
  std::optional<std::string> exportPalette;       // the palette file to write
  std::optional<std::string> exportTmx;           // the quilt `argument` out as a Tiled map
  // With it, --transparent: a colour index 0..255, or kNoTransparentColour; unset keeps the
  // folder's choice of the last export.
  std::optional<int> transparentColour;
  std::string argument;                // every non-option argument, joined by single blanks
  std::vector<std::string> arguments;  // the same one by one, as --export-c takes them
};

// The options of the arguments after the program's name. A bad option is thrown as ProgramExit
// (RunEnd::BadUsage) with a message that names it.
ProgramOptions parseProgramOptions(std::span<const char* const> arguments);

std::string usageText();

}  // namespace qw
