#include "files/DecodeWatch.h"

namespace qw {
namespace {

constexpr double kLookEvery = 0.05;     // seconds between looks at the keys during a decode
constexpr double kMarkAfter = 0.5;      // a decode this long shows that it is at work
constexpr double kSecondsADay = 86400;  // the clock starts again at midnight
constexpr int kMostDots = 36;

}  // namespace

DecodeWatch::DecodeWatch(Editor& editor, const std::string& name, Mark mark)
    : editor_(editor),
      name_(name),
      shownMark_(mark),
      start_(editor.platform.secondsSinceMidnight()) {}

void DecodeWatch::operator()() {
  const double elapsed = secondsSinceStart();
  if (elapsed < lastLook_ + kLookEvery) return;
  lastLook_ = elapsed;
  if (shownMark_ == Mark::Shown && elapsed >= kMarkAfter * (dots_ + 1)) mark();
  if (editor_.platform.escapeDuringWork()) throw DecodeStopped{};
}

double DecodeWatch::secondsSinceStart() {
  const double elapsed = editor_.platform.secondsSinceMidnight() - start_;
  return elapsed < 0 ? elapsed + kSecondsADay : elapsed;
}

void DecodeWatch::mark() {
  Screen& screen = editor_.screen();
  if (dots_ == 0) {
    screen.clearScreen();
    screen.printText("Reading " + name_ + "  (Esc stops)", true);
  }
  if (dots_ < kMostDots) screen.printText(".", false);
  ++dots_;
}

}  // namespace qw
