#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editor/Editor.h"

namespace qw {

// The tiles a quilt's cells name, as they are now: the tile in the editor as it is there,
// unsaved changes included, and every other one read from its file once. A name whose file is
// missing or cannot be read gives no tile, and the cell shows a placeholder.
class QuiltTiles {
 public:
  explicit QuiltTiles(Editor& editor);

  const TileGrid* tileOf(const std::string& name);

  // The name the editor's tile has in the folder, when its file is there.
  const std::optional<std::string>& editorTileName() const { return editorTileName_; }

 private:
  Editor* editor_;
  std::optional<std::filesystem::path> editorTilePath_;
  std::optional<std::string> editorTileName_;
  // Per name: the editor's tile, a tile read from its file, or none.
  struct Found {
    bool editorTile = false;
    std::optional<TileGrid> read;
  };
  std::map<std::string, Found> found_;
};

// The folder's tile files, as L lists them.
std::vector<std::string> folderTileNames(Editor& editor);

// The name an existing file of the folder has for a name matched without case, or none.
std::optional<std::string> folderFileName(Files& files, const std::string& name);

}  // namespace qw
