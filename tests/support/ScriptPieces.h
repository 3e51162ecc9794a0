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
  void rewind() override { at_ = 0; }

 private:
  std::string text_;
  std::size_t size_;
  std::size_t at_ = 0;
  int& piecesGiven_;
};

}  // namespace qw::testing
