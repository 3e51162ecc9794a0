#pragma once

#include <string>

#include "editor/Editor.h"

namespace qw {

// Escape during a decode: the import is given up.
struct DecodeStopped {};

// Keeps a decode answerable: now and then it looks for Escape (and throws DecodeStopped) and
// answers the requests that came (a quit ends the run). A watch with a mark shows, once the
// decode has taken half a second, what it reads, and a dot more each half second; one without
// leaves the screen to the picture that the decode draws on it.
class DecodeWatch {
 public:
  enum class Mark { Shown, None };

  DecodeWatch(Editor& editor, const std::string& name, Mark mark = Mark::Shown);

  void operator()();

 private:
  double secondsSinceStart();
  void mark();

  Editor& editor_;
  const std::string& name_;
  const Mark shownMark_;
  const double start_;
  double lastLook_ = 0;
  int dots_ = 0;
};

}  // namespace qw
