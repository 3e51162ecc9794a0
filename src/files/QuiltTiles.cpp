/*
 * Finds the tiles behind the names in a quilt's cells and remembers the outcome for as long as the
 * object lives. foundOf settles a name once, as the editor's tile, a tile read from its file or
 * none, and tileOf and placedOf answer from that entry. tileOf points at the editor's live tile,
 * while placedOf hands out a placed copy that is renewed only by followEditorTile.
 */
#include "files/QuiltTiles.h"

#include "files/TileFile.h"
#include "platform/Failure.h"
#include "platform/FileStamp.h"

namespace qw {
namespace {

std::optional<std::filesystem::path> existingPath(Files& files, const std::string& name) {
  try {
    std::filesystem::path path = files.resolve(name);
    if (fileStamp(path)) return path;
  } catch (const Failure&) {
    // a name that cannot be a file of the folder names nothing there
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> folderFileName(Files& files, const std::string& name) {
  const std::optional<std::filesystem::path> path = existingPath(files, name);
  if (!path) return std::nullopt;
  return path->filename().string();
}

QuiltTiles::QuiltTiles(Editor& editor) : editor_(&editor) {
  // A tile opened from another folder is no tile of this one.
  if (editor.state.FileName == "UNTITLED" || !editor.tileFolderPath().empty()) return;
  // Settled once, here: if the editor turns to another tile file, a new object is needed to match
  // it.
  editorTilePath_ = existingPath(editor.files(), editor.tileFileName());
  if (editorTilePath_) editorTileName_ = editorTilePath_->filename().string();
}

QuiltTiles::Found& QuiltTiles::foundOf(const std::string& name) {
  auto entry = found_.find(name);
  if (entry == found_.end()) {
    Found found;
    const std::optional<std::filesystem::path> path = existingPath(editor_->files(), name);
    // Paths are compared rather than names, so different spellings that resolve to one file all
    // give the editor's tile.
    if (path && path == editorTilePath_) {
      found.editorTile = true;
    } else if (path) {
      try {
        // Read into a local grid, so a read that fails partway leaves no half-filled tile in the
        // entry.
        TileGrid grid;
        readTileFile(editor_->files(), name, grid);
        found.read = grid;
      } catch (const Failure&) {
        editor_->files().closeAllFiles();  // unreadable: the placeholder says so
      }
    }
    // Names without a tile are stored too and not tried again. A map's entries do not move when
    // others are added, so pointers handed out earlier stay good.
    entry = found_.emplace(name, std::move(found)).first;
  }
  return entry->second;
}

const TileGrid* QuiltTiles::tileOf(const std::string& name) {
  Found& found = foundOf(name);
  if (found.editorTile) return &editor_->state.Tile;
  return found.read ? &*found.read : nullptr;
}

const PlacedTile* QuiltTiles::placedOf(const std::string& name) {
  Found& found = foundOf(name);
  if (found.editorTile) {
    if (!editorPlaced_) {
      // The source is kept beside the placed tile so that followEditorTile can see a change by
      // comparing.
      editorPlacedFrom_ = editor_->state.Tile;
      editorPlaced_.emplace(editorPlacedFrom_);
    }
    return &*editorPlaced_;
  }
  if (!found.read) return nullptr;
  if (!found.placed) found.placed.emplace(*found.read);
  return &*found.placed;
}

bool QuiltTiles::followEditorTile() {
  // Until placedOf has first been asked for the editor's tile there is nothing to renew, and the
  // answer is false even if the tile has changed.
  if (!editorPlaced_ || editorPlacedFrom_ == editor_->state.Tile) return false;
  editorPlacedFrom_ = editor_->state.Tile;
  *editorPlaced_ = PlacedTile(editorPlacedFrom_);
  return true;
}

std::vector<std::string> folderTileNames(Editor& editor) {
  return editor.files().listFiles("*.tsv");
}

}  // namespace qw
