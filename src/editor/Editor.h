#pragma once

#include <optional>
#include <string>
#include <utility>

#include "editor/EditorLayout.h"
#include "editor/EditorState.h"
#include "editor/History.h"
#include "editor/QuiltSession.h"
#include "editor/RecoveryStore.h"
#include "editor/ScreenMemo.h"
#include "editor/TileOrigin.h"
#include "platform/Platform.h"

namespace qw {

// Where the unsaved tile is kept against a crash, and the record of it asked for last (none
// while the tile has no unsaved changes).
struct TileRecovery {
  explicit TileRecovery(RecoveryStore storeToUse) : store(std::move(storeToUse)) {}

  // Whatever was asked for is on the disk before the store goes: the end of a run on a signal
  // unwinds through it too.
  RecoveryStore store;
  std::optional<RecoveryRecord> kept;
  // A record the user chose to open (--recover N): put in place at the start, unasked.
  std::optional<FoundRecord> opening;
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
  // The quilt of the folder, from its first opening on.
  std::optional<QuiltSession> quilt;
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
  // The tile's changes or the quilt's: what closing must not lose silently.
  bool hasUnsavedWork() const {
    return tileHasUnsavedChanges() || (quilt && quilt->hasUnsavedChanges());
  }
  // The tile now matches its file, or is a new one. A negative cell is kept as the 0 the next
  // redraw makes it, so a tile just loaded has no changes.
  void markTileSaved();

  // The tile and its file as the history keeps them, and back.
  HistoryPoint historyPoint() const;
  // L, N, I and Alt+I put another file's tile in place: the step they make takes the name and
  // folder back and forth with the tile. Any other change of the file stays when undone.
  void tileFileReplaced() { tileFileReplaced_ = true; }
  // The history starts from the tile as it is now.
  void startHistory() {
    tileFileReplaced_ = false;
    history.start(historyPoint());
  }
  // The step a key made, if it changed the tile or replaced its file.
  void recordHistoryStep() {
    const bool replaced = std::exchange(tileFileReplaced_, false);
    if (!history.holds(state.Tile, state.FileName, tileOrigin, savedTile_))
      history.record(historyPoint(), replaced);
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
  bool tileFileReplaced_ = false;
};

// A command of the key table: it reads and writes the editor's state.
using Command = void (*)(Editor&);

}  // namespace qw
