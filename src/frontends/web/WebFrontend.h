#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontends/FrameClock.h"
#include "frontends/ScreenChanges.h"
#include "frontends/TruecolourFrame.h"
#include "platform/Frontend.h"
#include "platform/KeyboardBuffer.h"
#include "platform/PointerEvent.h"
#include "platform/Screen.h"

namespace qw {

// A file the page hands to the browser's download.
struct WebDownload {
  std::string fileName;
  std::string bytes;
};

// The screen on the page's canvas, the keys from its key events and on-screen keys, the mouse
// and touches in screen pixels, the bell through Web Audio.
// Every wait yields to the browser (Asyncify), and a screen that stopped changing sleeps until
// the next key, so an idle page costs nothing. The page's side is web/runtime.js.
class WebFrontend : public Frontend {
 public:
  // What the download buttons ask for: "tsv", "bas", "png", "h", "sheet" or "tsx"; nullopt
  // when there is nothing.
  using DownloadMaker = std::function<std::optional<WebDownload>(std::string_view kind)>;

  explicit WebFrontend(const Screen& screen);

  void waitRetrace() override;
  std::string pollKey() override;
  bool waitKey(std::optional<double> seconds) override;
  std::optional<EndRequest> takeEndRequest() override { return keyboard_.takeEndRequest(); }
  void show() override { presentIfChanged(); }
  void idleFrame() override;
  void pause(double seconds) override;
  double secondsSinceMidnight() override;
  void beep() override;
  void holdFailureScreen() override;
  void showTileStatus(const std::string& name, bool unsaved) override;
  std::optional<PointerEvent> takePointerEvent() override;
  void setCrosshairAreas(const std::vector<ScreenArea>& areas) override;

  void setDownloadMaker(DownloadMaker maker) { downloadMaker_ = std::move(maker); }
  // Work the first frame need not wait for: done once that frame has been on the page, at the
  // first sleep after it.
  void afterFirstFrame(std::function<void()> work) { afterFirstFrame_ = std::move(work); }
  // The first frame need not wait for the folders, but every page event does: at the first poll
  // or sleep the frame drawn so far goes on the page, then settleFolder. (A direct call: one
  // through a pointer would have Asyncify instrument every call of its type.)
  void settleFolderAtFirstEvent(std::filesystem::path folder, std::filesystem::path examples) {
    unsettled_ = {std::move(folder), std::move(examples)};
  }

 private:
  // The page's clock in milliseconds.
  double nextRetrace() const;
  // Handles the page's events until the time (milliseconds of the page clock) or, when
  // untilKey, until a key is buffered.
  void sleepUntil(double time, bool untilKey);
  void sleepUntilKey();
  void sleep(double milliseconds);
  void handlePageEvents();
  void awaitFolderOnce();
  void offerDownload(std::string_view kind);
  void presentIfChanged();
  void present();

  const Screen& screen_;
  DownloadMaker downloadMaker_;
  std::function<void()> afterFirstFrame_;
  // The folder and the examples, until settled.
  std::optional<std::pair<std::filesystem::path, std::filesystem::path>> unsettled_;
  bool presented_ = false;
  KeyboardBuffer keyboard_;
  std::vector<ScreenArea> crosshairAreas_;
  bool waitedSincePoll_ = false;
  FrameClock frames_;

  ScreenChanges changes_;
  TruecolourFrame frame_;

  // The screen when a poll last found no key: the same screen at the next empty poll means the
  // program only waits for a key, so the page may sleep until one comes.
  std::optional<ScreenLook> atEmptyPoll_;
};

// Tells the page that the program has ended, with its exit status.
void tellPageProgramEnded(int status);

// Gives the page the editor's keys for its list, as JSON rows [key, command, what it does].
void tellPageKeyTable(const std::string& json);

// Gives the page the words for a screen reader of what a key did.
void tellPageAnnouncement(const std::string& words);

}  // namespace qw
