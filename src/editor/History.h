#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "editor/EditorState.h"
#include "editor/TileOrigin.h"

namespace qw {

// The file a tile belongs to: its name, the folder it came from, and the tile as that file was
// last loaded or saved, which the unsaved mark compares with.
struct TileIdentity {
  std::string fileName;
  TileOrigin file;
  TileGrid savedTile;

  bool sameFile(const TileIdentity& other) const {
    return fileName == other.fileName && file == other.file;
  }
};

// The tile and its file between two keys.
struct HistoryPoint {
  TileGrid tile;
  TileIdentity origin;
};

// Undo and redo over the changes of the tile, one step for each key that changed it. A step
// that put another file's tile in place (a load, a new tile, an import) takes the file back with
// the tile, so an undone load never leaves a tile under another file's name for S to write. Any
// other change of the file (a save, F4's capitals) is no step and is never taken back: undoing
// the drawing before a save keeps the name saved to.
class History {
 public:
  static constexpr std::size_t kMaxSteps = 1000;

  // Forgets every step: undo stops at `now`.
  void start(const HistoryPoint& now);
  // Ends a step at `now` if the tile changed since the last one, or if `fileReplaced` (the key
  // put another file's tile in place) and the file is another; drops the undone steps.
  void record(const HistoryPoint& now, bool fileReplaced = false);
  // Whether the tile and its file are still as the last key left them: nothing to record.
  bool holds(const TileGrid& tile, const std::string& fileName, const TileOrigin& file,
             const TileGrid& savedTile) const {
    return tile == last_.tile && fileName == last_.origin.fileName && file == last_.origin.file &&
           savedTile == last_.origin.savedTile;
  }
  // Where one step back or forward leads from `now` (recorded first), or nothing at either end.
  std::optional<HistoryPoint> undo(const HistoryPoint& now);
  std::optional<HistoryPoint> redo(const HistoryPoint& now);

  // The tile and file as the last step, undo or redo left them.
  const HistoryPoint& current() const { return last_; }

  std::size_t undoableSteps() const { return done_; }
  std::size_t redoableSteps() const { return steps_.size() - done_; }

 private:
  struct FileChange {
    TileIdentity before;
    TileIdentity after;
  };
  // The tile before a step is the tile after the step before it, or the first tile.
  struct Step {
    TileGrid tileAfter;
    std::optional<FileChange> fileChange;
  };

  const TileGrid& tileAfterDoneSteps() const;
  void dropOldestStep();
  void keepFileAsNowRead(const TileIdentity& now);

  TileGrid firstTile_;
  std::deque<Step> steps_;
  std::size_t done_ = 0;  // steps_[0 .. done_) are done, the rest undone
  HistoryPoint last_;     // the tile and file as the last key left them
};

}  // namespace qw
