/*
 * Keeps undo and redo for a quilt as the cells that differ between successive states. record
 * compares the quilt with last_ and appends the difference as a step; undo and redo record first,
 * so an unrecorded edit becomes a step, then move done_ and write the old or new cells back.
 * cellChanges_ is the total of changes over the steps held, so it must follow each step added or
 * dropped.
 */
#include "editor/QuiltHistory.h"

#include <algorithm>
#include <utility>

namespace qw {

void QuiltHistory::start(const Quilt& now) {
  steps_.clear();
  done_ = 0;
  cellChanges_ = 0;
  last_ = now;
}

// Cells outside a quilt count as empty, so a resize is the cells it dropped or brought.
QuiltHistory::Step QuiltHistory::difference(const Quilt& before, const Quilt& after) {
  Step step{before.width(), before.height(), after.width(), after.height(), {}};
  const int width = std::max(before.width(), after.width());
  const int height = std::max(before.height(), after.height());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const QuiltCell& was = before.cell(x, y);
      const QuiltCell& is = after.cell(x, y);
      if (!(was == is)) step.changes.push_back({x, y, was, is});
    }
  }
  return step;
}

void QuiltHistory::record(const Quilt& now) {
  if (now == last_) return;
  // Counted off before the erase, while the steps' sizes can still be read.
  for (std::size_t undone = done_; undone < steps_.size(); ++undone)
    cellChanges_ -= steps_[undone].changes.size();
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_), steps_.end());
  steps_.push_back(difference(last_, now));
  cellChanges_ += steps_.back().changes.size();
  ++done_;
  // The undone steps are gone by now, so done_ equals the number of steps and falls with it. The
  // limit on cells spares the newest step, however large it is.
  while (steps_.size() > kMaxSteps || (cellChanges_ > kMaxCellChanges && steps_.size() > 1)) {
    cellChanges_ -= steps_.front().changes.size();
    steps_.pop_front();
    --done_;
  }
  last_ = now;
}

bool QuiltHistory::undo(Quilt& quilt) {
  record(quilt);
  if (done_ == 0) return false;
  const Step& step = steps_[--done_];
  // The size comes first, so that cells a shrink had dropped exist again before they are written.
  quilt.resize(step.widthBefore, step.heightBefore);
  for (const CellChange& change : step.changes) {
    // A step that made the quilt larger can hold cells outside the smaller size, and cellToChange
    // checks no bounds.
    if (quilt.contains(change.x, change.y)) quilt.cellToChange(change.x, change.y) = change.before;
  }
  last_ = quilt;
  return true;
}

bool QuiltHistory::redo(Quilt& quilt) {
  // If the quilt was edited since the last undo, this drops the undone steps and nothing is left
  // to redo.
  record(quilt);
  if (done_ == steps_.size()) return false;
  const Step& step = steps_[done_++];
  quilt.resize(step.widthAfter, step.heightAfter);
  for (const CellChange& change : step.changes) {
    if (quilt.contains(change.x, change.y)) quilt.cellToChange(change.x, change.y) = change.after;
  }
  last_ = quilt;
  return true;
}

}  // namespace qw
