#pragma once

#include <optional>
#include <string>

#include "platform/FileStamp.h"

namespace qw {

// The file the tile was loaded from or last saved to. S writes that very file ("v1.2.tsv",
// "cave.TSV") while FileName is still the name it came with, and asks first when the
// file it is about to write is another one, or this one changed on disk since. EditorState,
// whose dump is fixed, does not carry it.
struct TileOrigin {
  std::string tileName;            // the FileName it belongs to
  std::string fileName;            // what S writes; empty for FileName + ".tsv"
  std::optional<FileStamp> stamp;  // the file as the load or save left it; none for a new tile

  bool operator==(const TileOrigin&) const = default;
};

}  // namespace qw
