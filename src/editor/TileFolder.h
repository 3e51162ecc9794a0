#pragma once

#include <string>

namespace qw {

// The folder a tile opened by a path came from ("../tiles/"), so S writes it back there. It
// holds only while FileName is still the name it came with; EditorState, whose dump is fixed,
// does not carry it.
struct TileFolder {
  std::string tileName;  // the FileName it belongs to
  std::string path;      // up to and including the last separator; empty for the current folder

  bool operator==(const TileFolder&) const = default;
};

}  // namespace qw
