#include "editor/History.h"

#include <cstddef>
#include <utility>

namespace qw {

void History::start(const HistoryPoint& now) {
  firstTile_ = now.tile;
  steps_.clear();
  done_ = 0;
  last_ = now;
}

void History::record(const HistoryPoint& now, bool fileReplaced) {
  if (now.origin.file.stamp != last_.origin.file.stamp) keepFileAsNowRead(now.origin);
  const bool fileChanged = fileReplaced && !now.origin.sameFile(last_.origin);
  if (now.tile == last_.tile && !fileChanged) {
    last_.origin = now.origin;  // a save changes only the file: later steps start from it
    return;
  }
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_), steps_.end());
  Step step{now.tile, std::nullopt};
  if (fileChanged) step.fileChange = FileChange{last_.origin, now.origin};
  steps_.push_back(std::move(step));
  ++done_;
  if (steps_.size() > kMaxSteps) dropOldestStep();
  last_ = now;
}

std::optional<HistoryPoint> History::undo(const HistoryPoint& now) {
  record(now);
  if (done_ == 0) return std::nullopt;
  const Step& undone = steps_[--done_];
  last_.tile = tileAfterDoneSteps();
  if (undone.fileChange) last_.origin = undone.fileChange->before;
  return last_;
}

std::optional<HistoryPoint> History::redo(const HistoryPoint& now) {
  record(now);
  if (done_ == steps_.size()) return std::nullopt;
  const Step& redone = steps_[done_++];
  last_.tile = redone.tileAfter;
  if (redone.fileChange) last_.origin = redone.fileChange->after;
  return last_;
}

const TileGrid& History::tileAfterDoneSteps() const {
  return done_ == 0 ? firstTile_ : steps_[done_ - 1].tileAfter;
}

// A save or a load tells what the file holds now: every step that leads to that file learns it, so
// S after undoing back to it neither asks about the program's own write nor takes the tile for
// saved when the file holds another.
void History::keepFileAsNowRead(const TileIdentity& now) {
  if (now.file.fileName.empty() || !now.file.stamp) return;
  for (Step& step : steps_) {
    if (!step.fileChange) continue;
    for (TileIdentity* identity : {&step.fileChange->before, &step.fileChange->after}) {
      if (identity->file.fileName != now.file.fileName) continue;
      identity->file.stamp = now.file.stamp;
      identity->savedTile = now.savedTile;
    }
  }
}

void History::dropOldestStep() {
  firstTile_ = steps_.front().tileAfter;
  steps_.pop_front();
  --done_;
}

}  // namespace qw
