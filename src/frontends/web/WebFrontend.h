#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Frontend.h"
#include "platform/KeyboardBuffer.h"
#include "platform/Screen.h"
#include "script/ScriptPlayer.h"

namespace qw {

// A file the page hands to the browser's download.
struct WebDownload {
  std::string fileName;
  std::string bytes;
};

// The screen on the page's canvas, the keys from its key events, the bell through Web Audio.
// Every wait yields to the browser (Asyncify), and a screen that stopped changing sleeps until
// the next key, so an idle page costs nothing. An optional script supplies keys before the live
// keyboard. The page's side is web/runtime.js.
class WebFrontend : public Frontend {
 public:
  // What the download buttons ask for: "tsv", "bas", "png", "h", "sheet" or "tsx"; nullopt
  // when there is nothing.
  using DownloadMaker = std::function<std::optional<WebDownload>(std::string_view kind)>;

  WebFrontend(const Screen& screen, std::optional<ScriptPlayer> script);

  void waitRetrace() override;
  std::string pollKey() override;
  bool waitKey(std::optional<double> seconds) override;
  void pause(double seconds) override;
  double secondsSinceMidnight() override;
  void beep() override;
  void holdFailureScreen() override;
  void showTileStatus(const std::string& name, bool unsaved) override;

  void setDownloadMaker(DownloadMaker maker) { downloadMaker_ = std::move(maker); }

 private:
  // True while the script still has tokens, after carrying out its pending shots and states.
  bool scriptPlaying();
  std::string pollLiveKey(bool waited);
  double nextRetrace() const;
  // Handles the page's events until the time (milliseconds of the page clock) or, when
  // untilKey, until a key is buffered.
  void sleepUntil(double time, bool untilKey);
  void sleepUntilKey();
  void handlePageEvents();
  void offerDownload(std::string_view kind);
  void presentIfChanged();
  void present();

  // What the screen shows: mode, palette and pixels or text cells.
  struct Look {
    Screen::Mode mode = Screen::Mode::Graphics;
    Palette palette{};
    std::vector<std::uint8_t> content;
  };
  static Look lookOf(const Screen& screen);
  static bool shows(const Screen& screen, const Look& look);

  const Screen& screen_;
  std::optional<ScriptPlayer> script_;
  DownloadMaker downloadMaker_;
  KeyboardBuffer keyboard_;
  bool waitedSincePoll_ = false;
  double retraceEpoch_ = 0;

  std::optional<Look> presented_;
  std::uint64_t presentedVersion_ = 0;
  std::vector<std::uint8_t> frame_;  // RGBA for the canvas

  // The screen when a poll last found no key: the same screen at the next empty poll means the
  // program only waits for a key, so the page may sleep until one comes.
  std::optional<Look> atEmptyPoll_;
};

}  // namespace qw
