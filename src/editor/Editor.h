#pragma once

#include <optional>
#include <string>

#include "editor/EditorLayout.h"
#include "editor/EditorState.h"
#include "editor/History.h"
#include "editor/RecoveryStore.h"
#include "editor/ScreenMemo.h"
#include "editor/TileOrigin.h"
#include "platform/Platform.h"

namespace qw {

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
  TileOrigin tileOrigin;
  History history;  // beside the state, like the saved copy, so the state's dump stays as it is
  // The grid cell a drag with the left button last reached, while the button is held.
  std::optional<layout::GridCell> pointerStroke;
  ScreenMemo screenMemo;
  // Off (none) in headless runs unless asked for.
  std::optional<TileRecovery> recovery;
  // While the main loop asks for the key of the next command (not a screen of one for its keys).
  bool pollingForCommand = false;

  Screen& screen() { return platform.screen; }
  Files& files() { return platform.files; }

  // The file S writes: the one the tile was loaded from or last saved to while it belongs to
  // FileName, else FileName + ".tsv" of the working folder.
  std::string tileFileName() const;
  // The folder of that file, up to and including its last separator; empty for the working one.
  std::string tileFolderPath() const;

  // The current cell, Tile(CurX - 1, CurY - 1).
  float& currentCell();

  // Whether the tile differs from the one last loaded, saved or started with. The copy is kept
  // beside the state, not in it, so the state and its JSON stay as they are.
  bool tileHasUnsavedChanges() const { return state.Tile != savedTile_; }
  // The tile now matches its file, or is a new one.
  void markTileSaved() { savedTile_ = state.Tile; }

  // The tile and its file as the history keeps them, and back.
  HistoryPoint historyPoint() const;
  // The step a key made, if it changed the tile.
  void recordHistoryStep() {
    if (!history.holds(state.Tile, state.FileName, tileOrigin, savedTile_))
      history.record(historyPoint());
  }
  void returnTo(const HistoryPoint& point);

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
