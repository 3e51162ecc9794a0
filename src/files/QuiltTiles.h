#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editor/Editor.h"
#include "editor/PlacedTile.h"

namespace qw {

// The tiles a quilt's cells name, as they are now: the tile in the editor as it is there,
// unsaved changes included, and every other one read from its file once. A name whose file is
// missing or cannot be read gives no tile, and the cell shows a placeholder.
class QuiltTiles {
 public:
  explicit QuiltTiles(Editor& editor);

  const TileGrid* tileOf(const std::string& name);
  // The same tile in its eight placements, ready to draw; it stays where it is for as long as
  // this object does, and follows the editor's tile once followEditorTile has seen it change.
  const PlacedTile* placedOf(const std::string& name);
  // Before a picture is drawn: the editor's tile, placed, as it is now; true when it changed.
  bool followEditorTile();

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
    std::optional<PlacedTile> placed;  // of the tile read, once asked for
  };
  Found& foundOf(const std::string& name);

  std::map<std::string, Found> found_;
  // The editor's tile placed, and the tile it was placed from.
  std::optional<PlacedTile> editorPlaced_;
  TileGrid editorPlacedFrom_;
};

// The folder's tile files, as L lists them.
std::vector<std::string> folderTileNames(Editor& editor);

// The name an existing file of the folder has for a name matched without case, or none.
std::optional<std::string> folderFileName(Files& files, const std::string& name);

}  // namespace qw
