#pragma once

#include <string>

#include "editor/EditorState.h"
#include "platform/Platform.h"

namespace qw {

// The folder a tile opened by a path came from ("../tiles/"), so S writes it back there. It
// holds only while FileName is still the name it came with; EditorState, whose dump is fixed,
// does not carry it.
struct TileFolder {
  std::string tileName;  // the FileName it belongs to
  std::string path;      // up to and including the last separator; empty for the current folder
};

// The context every command receives: the editor's state and the platform it runs on.
// Nothing is global, so tests can run several editors side by side.
struct Editor {
  explicit Editor(Platform& platformToUse) : platform(platformToUse) {}

  EditorState state;
  Platform& platform;
  TileFolder tileFolder;

  Screen& screen() { return platform.screen; }
  Files& files() { return platform.files; }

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
