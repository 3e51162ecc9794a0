#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/ScreenChanges.h"
#include "support/EditorHarness.h"

namespace qw::testing {

// The queued front end showing the screen as the window does: a changed screen is presented
// at a retrace, before a wait for a key, at an empty poll that no wait came before, and at an
// idle frame or a pause. Counts the presents that come before each key it hands out.
class PresentingFrontend : public QueuedFrontend {
 public:
  explicit PresentingFrontend(const Screen& screen) : changes_(screen) {}

  // For each key taken: the presents since the key before it, and whether the screen then
  // looked as last presented (the key's whole change was shown).
  struct KeyTaken {
    std::string key;
    int presentsBefore = 0;
    bool screenAsPresented = false;
  };
  std::vector<KeyTaken> keysTaken;

  void waitRetrace() override {
    presentIfChanged();
    QueuedFrontend::waitRetrace();
    waited_ = true;
  }
  bool waitKey(std::optional<double> seconds) override {
    presentIfChanged();
    waited_ = true;
    return QueuedFrontend::waitKey(seconds);
  }
  std::string pollKey() override {
    if (!waited_) presentIfChanged();
    waited_ = false;
    std::string key = QueuedFrontend::pollKey();
    if (!key.empty()) {
      keysTaken.push_back({key, presents_, !changes_.changed()});
      presents_ = 0;
    }
    return key;
  }
  void idleFrame() override { presentIfChanged(); }
  void pause(double seconds) override {
    presentIfChanged();
    QueuedFrontend::pause(seconds);
  }

 private:
  void presentIfChanged() {
    if (!changes_.changed()) return;
    changes_.presented();
    ++presents_;
  }

  ScreenChanges changes_;
  int presents_ = 0;
  bool waited_ = false;  // since the last poll, as the window tracks it
};

}  // namespace qw::testing
