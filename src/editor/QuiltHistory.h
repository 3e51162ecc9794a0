#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "editor/Quilt.h"

namespace qw {

// Undo and redo over the quilt's changes, one step for each key (or drag) that changed it, kept
// apart from the tile's history. A step holds only the cells it changed and the sizes around it,
// so a large quilt costs little per step.
class QuiltHistory {
 public:
  static constexpr std::size_t kMaxSteps = 1000;
  // The most cell changes kept over all steps: the oldest steps go first (the last one stays).
  static constexpr std::size_t kMaxCellChanges = 1u << 22;

  // Forgets every step: undo stops at `now`.
  void start(const Quilt& now);
  // Ends a step at `now` if the quilt changed since the last one, dropping the undone steps.
  void record(const Quilt& now);
  // Changes the quilt one step back or forward (the change since the last step recorded first);
  // false at either end.
  bool undo(Quilt& quilt);
  bool redo(Quilt& quilt);

  std::size_t undoableSteps() const { return done_; }
  std::size_t redoableSteps() const { return steps_.size() - done_; }

 private:
  struct CellChange {
    int x;
    int y;
    QuiltCell before;
    QuiltCell after;
  };
  struct Step {
    int widthBefore, heightBefore, widthAfter, heightAfter;
    std::vector<CellChange> changes;
  };

  static Step difference(const Quilt& before, const Quilt& after);

  std::deque<Step> steps_;
  std::size_t done_ = 0;  // steps_[0 .. done_) are done, the rest undone
  std::size_t cellChanges_ = 0;
  Quilt last_;  // the quilt as the last step left it
};

}  // namespace qw
