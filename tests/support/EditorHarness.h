#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ExitStatus.h"
#include "app/KeyTable.h"
#include "app/MainLoop.h"
#include "app/WindowSession.h"
#include "editor/Editor.h"
#include "editor/Keys.h"
#include "platform/Failure.h"
#include "platform/Frontend.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace qw::testing {

// Stands in a key queue for the user's request to close the window: an entry of the key stream,
// taken at the key request that finds it first.
inline const std::string kCloseRequest = "<close>";

// A front end fed from a queue of keys; "" stands for a poll that finds no key. Runs on a
// virtual clock and ends the run (RunEnd::Finished) when a key is asked for and none is left.
class QueuedFrontend : public Frontend {
 public:
  std::deque<std::string> keys;
  double clock = 0;
  int retraces = 0;
  int beeps = 0;
  std::vector<std::pair<std::string, bool>> tileStatuses;  // as the title would show them
  std::function<void()> atRetrace;                         // what a display would put out then

  void waitRetrace() override {
    clock += 1.0 / 70;
    ++retraces;
    if (atRetrace) atRetrace();
  }
  std::string pollKey() override {
    if (next() == kCloseRequest) return {};
    std::string key = next();
    keys.pop_front();
    return key;
  }
  bool waitKey(std::optional<double> seconds) override {
    while (next().empty()) {
      keys.pop_front();
      if (seconds) {
        clock += *seconds;
        return false;
      }
    }
    return true;
  }
  std::optional<EndRequest> takeEndRequest() override {
    if (keys.empty() || keys.front() != kCloseRequest) return std::nullopt;
    keys.pop_front();
    return EndRequest::Close;
  }
  void show() override {}
  void idleFrame() override {}
  void pause(double seconds) override { clock += seconds; }
  double secondsSinceMidnight() override { return clock; }
  void beep() override { ++beeps; }
  void holdFailureScreen() override {}
  void showTileStatus(const std::string& name, bool unsaved) override {
    tileStatuses.emplace_back(name, unsaved);
  }

 private:
  const std::string& next() {
    if (keys.empty()) throw ProgramExit(RunEnd::Finished);
    return keys.front();
  }
};

// One editor over a temporary folder, driven in-process: queue keys for the modal screens and
// dispatch keys as the main loop would.
struct EditorHarness {
  TempFolder folder;
  QueuedFrontend* frontend = nullptr;
  Platform platform;
  Editor editor;
  // The main loop's session, as a run has one; made at the first pass, so that a test of a
  // modal screen alone meets the close requests as a run without a window session does.
  std::optional<WindowSession> session;

  using FrontendMaker = std::function<std::unique_ptr<QueuedFrontend>(const Screen&)>;

  explicit EditorHarness(
      std::string commandLine = {},
      const FrontendMaker& makeFrontend =
          [](const Screen&) { return std::make_unique<QueuedFrontend>(); })
      : platform(
            folder.path(),
            [this, &makeFrontend](const Screen& screen) {
              std::unique_ptr<QueuedFrontend> made = makeFrontend(screen);
              frontend = made.get();
              return made;
            },
            std::move(commandLine)),
        editor(platform) {}

  EditorState& state() { return editor.state; }
  Screen& screen() { return platform.screen; }

  // Keys for whatever reads the keyboard next (a modal screen's loop).
  void queue(std::initializer_list<std::string> keys) {
    frontend->keys.insert(frontend->keys.end(), keys);
  }

  // Start-up as the program runs it, with a key for the splash screen.
  void start() {
    queue({" "});
    startEditor(editor);
  }

  // One pass of the main loop, with the keys for whatever it reads queued first.
  void pass() {
    if (!session) session.emplace(editor);
    runMainLoopPass(editor, *session);
  }

  // The main loop's handling of one key: upper-cased into LastKey, then dispatched.
  void press(const std::string& key) {
    editor.state.LastKey = keys::upperCased(key);
    dispatchKey(editor);
  }
};

}  // namespace qw::testing
