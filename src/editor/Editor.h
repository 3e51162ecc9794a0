#pragma once

#include <optional>
#include <string>

#include "editor/EditorState.h"
#include "editor/RecoveryStore.h"
#include "platform/Platform.h"

namespace qw {

// The folder a tile opened by a path came from ("../tiles/"), so S writes it back there. It
// holds only while FileName is still the name it came with; EditorState, whose dump is fixed,
// does not carry it.
struct TileFolder {
  std::string tileName;  // the FileName it belongs to
  std::string path;      // up to and including the last separator; empty for the current folder
};

// Where the unsaved tile is kept against a crash, and the record of it written last (none while
// the tile has no unsaved changes).
struct TileRecovery {
  RecoveryStore store;
  std::optional<RecoveryRecord> kept;
};

// The context every command receives: the editor's state and the platform it runs on.
// Nothing is global, so tests can run several editors side by side.
struct Editor {
  explicit Editor(Platform& platformToUse) : platform(platformToUse) {}

  EditorState state;
  Platform& platform;
  TileFolder tileFolder;
  // Off (none) in headless runs unless asked for.
  std::optional<TileRecovery> recovery;

  Screen& screen() { return platform.screen; }
  Files& files() { return platform.files; }

  // The folder S writes the tile into: tileFolder's path while it belongs to FileName.
  std::string tileFolderPath() const {
    return tileFolder.tileName == state.FileName ? tileFolder.path : std::string();
  }

  // The current cell, Tile(CurX - 1, CurY - 1).
  float& currentCell();

  // Whether the tile differs from the one last loaded, saved or started with. The copy is kept
  // beside the state, not in it, so the state and its JSON stay as they are.
  bool tileHasUnsavedChanges() const { return state.Tile != savedTile_; }
  // The tile now matches its file, or is a new one.
  void markTileSaved() { savedTile_ = state.Tile; }

 private:
  TileGrid savedTile_;
};

// A command of the key table: it reads and writes the editor's state.
using Command = void (*)(Editor&);

}  // namespace qw
