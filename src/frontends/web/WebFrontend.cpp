#include "frontends/web/WebFrontend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>

#include "frontends/WindowLayout.h"
#include "frontends/web/WebKeys.h"
#include "platform/ScreenImage.h"

// The page's side of these calls is Module.qw in web/runtime.js.
// clang-format off
EM_ASYNC_JS(void, qwSleep, (double milliseconds), {
  await Module.qw.sleep(milliseconds);
});

EM_JS(int, qwNextEvent, (char* code, char* key, int capacity, int* flags), {
  return Module.qw.nextEvent(code, key, capacity, flags);
});

EM_JS(void, qwPresent, (const std::uint8_t* rgba, int width, int height), {
  Module.qw.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

EM_JS(void, qwBeep, (), {
  Module.qw.beep();
});

EM_JS(void, qwShowTileStatus, (const char* title, int unsaved), {
  Module.qw.showTileStatus(UTF8ToString(title), unsaved !== 0);
});

EM_JS(void, qwOfferDownload, (const char* name, const char* bytes, int length), {
  Module.qw.offerDownload(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
});

EM_JS(void, qwSetWaitingForKey, (int waiting), {
  Module.qw.waitingForKey = waiting !== 0;
  if (waiting) Module.qw.keyWaits += 1;
});
// clang-format on

namespace qw {
namespace {

constexpr double kRetraceMilliseconds = 1000.0 / 70;
constexpr int kEventTextCapacity = 32;

enum PageEvent { kNoEvent = 0, kKeyEvent = 1, kDownloadEvent = 2 };
enum KeyFlag { kCtrl = 1, kAlt = 2, kShift = 4, kTypesCharacter = 8 };

}  // namespace

WebFrontend::WebFrontend(const Screen& screen, std::optional<ScriptPlayer> script)
    : screen_(screen), script_(std::move(script)), retraceEpoch_(emscripten_get_now()) {}

bool WebFrontend::scriptPlaying() {
  if (!script_) return false;
  script_->carryOutActions(stateWriter());
  return !script_->finished();
}

double WebFrontend::nextRetrace() const {
  const double frames = std::floor((emscripten_get_now() - retraceEpoch_) / kRetraceMilliseconds);
  return retraceEpoch_ + (frames + 1) * kRetraceMilliseconds;
}

void WebFrontend::waitRetrace() {
  sleepUntil(nextRetrace(), false);
  presentIfChanged();
  waitedSincePoll_ = true;
}

std::string WebFrontend::pollKey() {
  // A loop that polls without ever waiting would never yield to the page: an empty poll that
  // no wait came before sleeps to the next frame.
  const bool waited = std::exchange(waitedSincePoll_, false);
  if (scriptPlaying()) {
    if (script_->atKey()) return script_->takeKey();
    script_->takeIdle();
    if (!waited) {
      presentIfChanged();
      sleepUntil(nextRetrace(), false);
    }
    return {};
  }
  return pollLiveKey(waited);
}

std::string WebFrontend::pollLiveKey(bool waited) {
  handlePageEvents();
  if (keyboard_.empty()) {
    if (!waited) presentIfChanged();
    if (atEmptyPoll_ && shows(screen_, *atEmptyPoll_)) {
      sleepUntilKey();
    } else if (!waited) {
      sleepUntil(nextRetrace(), true);
    }
  }
  if (keyboard_.empty()) {
    atEmptyPoll_ = lookOf(screen_);
    return {};
  }
  atEmptyPoll_.reset();
  return keyboard_.take();
}

bool WebFrontend::waitKey(std::optional<double> seconds) {
  waitedSincePoll_ = true;
  presentIfChanged();
  while (scriptPlaying()) {
    if (script_->atKey()) return true;
    script_->takeIdle();
    if (seconds) {
      sleepUntil(emscripten_get_now() + std::max(0.0, *seconds) * 1000, false);
      return false;
    }
  }
  if (seconds) {
    sleepUntil(emscripten_get_now() + std::max(0.0, *seconds) * 1000, true);
  } else {
    sleepUntilKey();
  }
  return !keyboard_.empty();
}

void WebFrontend::pause(double seconds) {
  waitedSincePoll_ = true;
  presentIfChanged();
  sleepUntil(emscripten_get_now() + std::max(0.0, seconds) * 1000, false);
}

double WebFrontend::secondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  const double fraction =
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         std::clamp(fraction, 0.0, 0.999);
}

void WebFrontend::beep() {
  qwBeep();
}

void WebFrontend::holdFailureScreen() {
  present();
  waitKey(std::nullopt);
  pollKey();
}

void WebFrontend::showTileStatus(const std::string& name, bool unsaved) {
  qwShowTileStatus(windowTitle(name, unsaved).c_str(), unsaved ? 1 : 0);
}

void WebFrontend::sleepUntil(double time, bool untilKey) {
  for (;;) {
    handlePageEvents();
    if (untilKey && !keyboard_.empty()) return;
    const double left = time - emscripten_get_now();
    if (left <= 0) return;
    qwSleep(left);
  }
}

void WebFrontend::sleepUntilKey() {
  presentIfChanged();
  qwSetWaitingForKey(1);
  for (handlePageEvents(); keyboard_.empty(); handlePageEvents()) qwSleep(-1);
  qwSetWaitingForKey(0);
}

void WebFrontend::handlePageEvents() {
  std::array<char, kEventTextCapacity> code{};
  std::array<char, kEventTextCapacity> key{};
  int flags = 0;
  for (;;) {
    const int event = qwNextEvent(code.data(), key.data(), kEventTextCapacity, &flags);
    if (event == kNoEvent) return;
    if (event == kDownloadEvent) {
      offerDownload(key.data());
      continue;
    }
    pressBrowserKey(keyboard_, BrowserKey{.code = code.data(),
                                          .key = key.data(),
                                          .typesCharacter = (flags & kTypesCharacter) != 0,
                                          .ctrl = (flags & kCtrl) != 0,
                                          .alt = (flags & kAlt) != 0,
                                          .shift = (flags & kShift) != 0});
  }
}

void WebFrontend::offerDownload(std::string_view kind) {
  if (!downloadMaker_) return;
  const std::optional<WebDownload> download = downloadMaker_(kind);
  if (!download) return;
  qwOfferDownload(download->fileName.c_str(), download->bytes.data(),
                  static_cast<int>(download->bytes.size()));
}

WebFrontend::Look WebFrontend::lookOf(const Screen& screen) {
  const auto content = screen.mode() == Screen::Mode::Text ? screen.textCells() : screen.pixels();
  return Look{screen.mode(), screen.palette(), {content.begin(), content.end()}};
}

bool WebFrontend::shows(const Screen& screen, const Look& look) {
  if (screen.mode() != look.mode || screen.palette() != look.palette) return false;
  const auto content = screen.mode() == Screen::Mode::Text ? screen.textCells() : screen.pixels();
  return std::equal(content.begin(), content.end(), look.content.begin(), look.content.end());
}

void WebFrontend::presentIfChanged() {
  if (presented_ && screen_.version() == presentedVersion_) return;
  presentedVersion_ = screen_.version();
  // The main loop reprints the same status text every frame; only a real change is shown.
  if (!presented_ || !shows(screen_, *presented_)) present();
}

void WebFrontend::present() {
  const ScreenImage image = screenImage(screen_);
  const Palette& palette = screen_.palette();
  frame_.resize(image.pixels.size() * 4);
  auto out = frame_.begin();
  for (const std::uint8_t index : image.pixels) {
    *out++ = expandComponent(palette[index].red);
    *out++ = expandComponent(palette[index].green);
    *out++ = expandComponent(palette[index].blue);
    *out++ = 255;
  }
  qwPresent(frame_.data(), image.width, image.height);
  presented_ = lookOf(screen_);
  presentedVersion_ = screen_.version();
}

}  // namespace qw
