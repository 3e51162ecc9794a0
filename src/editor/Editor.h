#pragma once

#include <optional>
#include <string>

#include "editor/EditorState.h"
#include "platform/FileStamp.h"
#include "platform/Platform.h"

namespace qw {

// The file the tile was loaded from or last saved to. S writes that very file ("v1.2.tsv",
// "../tiles/CAVE.TSV") while FileName is still the name it came with, and asks first when the
// file it is about to write is another one, or this one changed on disk since. EditorState,
// whose dump is fixed, does not carry it.
struct TileOrigin {
  std::string tileName;            // the FileName it belongs to
  std::string fileName;            // what S writes; empty for FileName + ".tsv"
  std::optional<FileStamp> stamp;  // the file as the load or save left it; none for a new tile
};

// The context every command receives: the editor's state and the platform it runs on.
// Nothing is global, so tests can run several editors side by side.
struct Editor {
  explicit Editor(Platform& platformToUse) : platform(platformToUse) {}

  EditorState state;
  Platform& platform;
  TileOrigin tileOrigin;

  Screen& screen() { return platform.screen; }
  Files& files() { return platform.files; }

  // The current cell, Tile(CurX - 1, CurY - 1).
  float& currentCell();

  // Whether the tile differs from the one last loaded, saved or started with. The copy is kept
  // beside the state, not in it, so the state and its JSON stay as they are.
  bool tileHasUnsavedChanges() const { return state.Tile != savedTile_; }
  // The tile now matches its file, or is a new one.
  void markTileSaved() { savedTile_ = state.Tile; }

  // All a command can change, to be put back when it fails half-way.
  struct Checkpoint {
    EditorState state;
    TileOrigin tileOrigin;
    TileGrid savedTile;
  };
  Checkpoint checkpoint() const { return {state, tileOrigin, savedTile_}; }
  void rollBack(const Checkpoint& back);

 private:
  TileGrid savedTile_;
};

// A command of the key table: it reads and writes the editor's state.
using Command = void (*)(Editor&);

}  // namespace qw
