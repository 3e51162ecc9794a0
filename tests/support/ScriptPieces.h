#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "script/ScriptSource.h"

namespace qw::testing {

// A script given in pieces of a fixed size, counting the pieces asked for.
class PiecesSource : public ScriptSource {
 public:
  PiecesSource(std::string text, std::size_t size, int& piecesGiven)
      : text_(std::move(text)), size_(size), piecesGiven_(piecesGiven) {}

  std::string_view nextPiece() override {
    const std::string_view piece =
        std::string_view(text_).substr(std::min(at_, text_.size()), size_);
    at_ += size_;
    if (!piece.empty()) ++piecesGiven_;
    return piece;
  }
  bool canRewind() const override { return true; }
  void rewind() override { at_ = 0; }

 private:
  std::string text_;
  std::size_t size_;
  std::size_t at_ = 0;
  int& piecesGiven_;
};

// A stream that never ends and cannot be rewound, as a device gives: one text after another,
// then the same piece for ever, counting the pieces asked for.
class EndlessSource : public ScriptSource {
 public:
  EndlessSource(std::string start, std::string repeated, int& piecesGiven)
      : start_(std::move(start)), repeated_(std::move(repeated)), piecesGiven_(piecesGiven) {}

  std::string_view nextPiece() override {
    return ++piecesGiven_ == 1 && !start_.empty() ? start_ : repeated_;
  }
  bool canRewind() const override { return false; }
  void rewind() override {}

 private:
  std::string start_;
  std::string repeated_;
  int& piecesGiven_;
};

}  // namespace qw::testing
