/*
 * Runs the program's screen and input against a browser page. Pictures, sound and titles go out
 * through small JavaScript calls, while key, pointer and download events are pulled in by
 * handlePageEvents, which puts keys and pointer events into keyboard_ for pollKey and
 * takePointerEvent to take. Waiting goes through sleep, which yields to the page. The folder must
 * be settled before the first event is handled, so the waiting paths call awaitFolderOnce first.
 */
#include "frontends/web/WebFrontend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <utility>

#include "frontends/WallClock.h"
#include "frontends/WindowLayout.h"
#include "frontends/web/WebFolderStore.h"
#include "frontends/web/WebKeys.h"

// The page's side of these calls is Module.qw in web/runtime.js.
// clang-format off
EM_ASYNC_JS(void, qwSleep, (double milliseconds), {
  await Module.qw.sleep(milliseconds);
});

EM_JS(int, qwNextEvent, (char* code, char* key, int capacity, int* flags), {
  return Module.qw.nextEvent(code, key, capacity, flags);
});

// The page gets a view of the program's memory, not a copy, so a view kept after the call would
// show whatever is drawn there later.
EM_JS(void, qwPresent, (const std::uint8_t* rgba, int width, int height), {
  Module.qw.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

EM_JS(void, qwBeep, (), {
  Module.qw.beep();
});

EM_JS(void, qwShowTileStatus, (const char* title, int unsaved), {
  Module.qw.showTileStatus(UTF8ToString(title), unsaved !== 0);
});

// slice copies the bytes, so the page may keep them after the caller's buffer is freed.
EM_JS(void, qwOfferDownload, (const char* name, const char* bytes, int length), {
  Module.qw.offerDownload(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
});

EM_JS(void, qwSetWaitingForKey, (int waiting), {
  Module.qw.waitingForKey = waiting !== 0;
  if (waiting) Module.qw.keyWaits += 1;
});

EM_JS(void, qwProgramEnded, (int status), {
  Module.qw.programEnded(status);
});

EM_JS(void, qwPointerFields, (int* fields), {
  Module.qw.pointerFields(fields);
});

EM_JS(void, qwSetCrosshairAreas, (const int* corners, int count), {
  const areas = [];
  for (let i = 0; i < count; i += 1) {
    // HEAP32 counts in ints, hence the shift: with corners at byte 4096, area 1 is ints 1028 to
    // 1031. Array.from copies them, because the caller's vector dies after the call.
    areas.push(Array.from(HEAP32.subarray((corners >> 2) + 4 * i, (corners >> 2) + 4 * i + 4)));
  }
  Module.qw.setCrosshairAreas(areas);
});

EM_JS(void, qwSetKeyTable, (const char* json), {
  Module.qw.setKeyTable(UTF8ToString(json));
});

EM_JS(void, qwAnnounce, (const char* words), {
  Module.qw.announce(UTF8ToString(words));
});
// clang-format on

namespace qw {
namespace {

constexpr double kMillisecondsPerSecond = 1000;
constexpr int kEventTextCapacity = 32;

enum PageEvent { kNoEvent = 0, kKeyEvent = 1, kDownloadEvent = 2, kPointerEvent = 3 };

// The page's pointer events: a kind (as PointerEvent::Kind), a button (0 left, 1 right), a
// screen pixel and the wheel's steps.
PointerEvent pagePointerEvent() {
  std::array<int, 5> fields{};
  qwPointerFields(fields.data());
  const auto [kind, button, x, y, steps] = fields;
  // The clamp keeps a number from the page within the four kinds before the cast.
  return PointerEvent{static_cast<PointerEvent::Kind>(std::clamp(kind, 0, 3)),
                      button == 0 ? PointerButton::Left : PointerButton::Right, x, y, steps};
}
// Bits that add up: Ctrl+Shift without a character arrives as 5.
enum KeyFlag { kCtrl = 1, kAlt = 2, kShift = 4, kTypesCharacter = 8 };

}  // namespace

WebFrontend::WebFrontend(const Screen& screen)
    : screen_(screen), frames_(emscripten_get_now() / kMillisecondsPerSecond), changes_(screen) {}

// FrameClock counts in seconds, the sleeps here in milliseconds of emscripten_get_now.
double WebFrontend::nextRetrace() const {
  return frames_.nextRetrace(emscripten_get_now() / kMillisecondsPerSecond) *
         kMillisecondsPerSecond;
}

// Shows the frame first, so a key's whole change is on the page without waiting for the next.
void WebFrontend::waitRetrace() {
  presentIfChanged();
  sleepUntil(nextRetrace(), false);
  // Tells the next pollKey that this frame has been waited for, so an empty poll need not sleep
  // through a second one.
  waitedSincePoll_ = true;
}

std::string WebFrontend::pollKey() {
  // A loop that polls without ever waiting would never yield to the page: an empty poll that
  // no wait came before sleeps to the next frame.
  const bool waited = std::exchange(waitedSincePoll_, false);
  awaitFolderOnce();
  handlePageEvents();
  if (keyboard_.empty()) {
    if (!waited) presentIfChanged();
    // The screen looks as it did at the previous empty poll, so nothing is moving and only input
    // can change it: sleep without a deadline.
    if (atEmptyPoll_ && atEmptyPoll_->isShownBy(screen_)) {
      sleepUntilKey();
    } else if (!waited) {
      sleepUntil(nextRetrace(), true);
    }
  }
  if (keyboard_.empty()) {
    atEmptyPoll_ = ScreenLook::of(screen_);
    return {};
  }
  atEmptyPoll_.reset();
  // Something other than a key, such as a pointer event, can fill the buffer; the caller then gets
  // an empty string at once.
  if (!keyboard_.keyWaits()) return {};
  return keyboard_.take();
}

std::optional<PointerEvent> WebFrontend::takePointerEvent() {
  handlePageEvents();
  std::optional<PointerEvent> event = keyboard_.takePointerEvent();
  // The event may change the picture, so the next empty poll must not take the screen for idle.
  if (event) atEmptyPoll_.reset();
  return event;
}

void WebFrontend::setCrosshairAreas(const std::vector<ScreenArea>& areas) {
  if (areas == crosshairAreas_) return;
  crosshairAreas_ = areas;
  std::vector<int> corners;
  for (const ScreenArea& area : areas)
    corners.insert(corners.end(), {area.left, area.top, area.right, area.bottom});
  // The count is of areas, not ints: two areas send eight ints and the count 2.
  qwSetCrosshairAreas(corners.data(), static_cast<int>(areas.size()));
}

// Without seconds the wait has no limit; negative seconds count as zero, which still collects the
// waiting events once.
bool WebFrontend::waitKey(std::optional<double> seconds) {
  waitedSincePoll_ = true;
  presentIfChanged();
  if (seconds) {
    sleepUntil(emscripten_get_now() + std::max(0.0, *seconds) * kMillisecondsPerSecond, true);
  } else {
    sleepUntilKey();
  }
  return !keyboard_.empty();
}

void WebFrontend::idleFrame() {
  presentIfChanged();
  sleepUntil(nextRetrace(), false);
}

void WebFrontend::pause(double seconds) {
  waitedSincePoll_ = true;
  presentIfChanged();
  sleepUntil(emscripten_get_now() + std::max(0.0, seconds) * kMillisecondsPerSecond, false);
}

double WebFrontend::secondsSinceMidnight() {
  return localSecondsSinceMidnight();
}

void WebFrontend::beep() {
  qwBeep();
}

void WebFrontend::holdFailureScreen() {
  // Draws even when changes_ sees nothing new; the pollKey at the end takes the key out of the
  // buffer so that no later reader gets it.
  present();
  waitKey(std::nullopt);
  pollKey();
}

void WebFrontend::showTileStatus(const std::string& name, bool unsaved) {
  qwShowTileStatus(windowTitle(name, unsaved).c_str(), unsaved ? 1 : 0);
}

// Sleeps again for whatever is left when a sleep ends early: 16 ms asked and 10 slept leaves
// another 6. Events are handled before the time is checked, so even a past deadline collects them.
// Without untilKey, keys stay buffered and the wait runs its full time.
void WebFrontend::sleepUntil(double time, bool untilKey) {
  awaitFolderOnce();
  for (;;) {
    handlePageEvents();
    if (untilKey && !keyboard_.empty()) return;
    const double left = time - emscripten_get_now();
    if (left <= 0) return;
    sleep(left);
  }
}

void WebFrontend::sleep(double milliseconds) {
  qwSleep(milliseconds);
  // Runs once, after the first sleep that follows a drawn frame, when the browser has had a turn.
  // The exchange empties the member before the call, so a sleep inside it cannot start it again.
  if (presented_ && afterFirstFrame_) std::exchange(afterFirstFrame_, nullptr)();
}

void WebFrontend::sleepUntilKey() {
  presentIfChanged();
  awaitFolderOnce();
  qwSetWaitingForKey(1);
  // sleepUntil passes only positive times, so -1 stands apart as a sleep without a deadline. A
  // download is served inside this loop without ending the wait.
  for (handlePageEvents(); keyboard_.empty(); handlePageEvents()) sleep(-1);
  qwSetWaitingForKey(0);
}

void WebFrontend::awaitFolderOnce() {
  if (!unsettled_) return;
  presentIfChanged();
  // Cleared before settleFolder, which yields, so the folder is settled only once;
  // handlePageEvents leaves events alone until this is empty.
  const auto [folder, examples] = *std::exchange(unsettled_, std::nullopt);
  settleFolder(folder, examples);
}

void WebFrontend::handlePageEvents() {
  if (unsettled_) return;  // they stay with the page until the folders are read
  std::array<char, kEventTextCapacity> code{};
  std::array<char, kEventTextCapacity> key{};
  int flags = 0;
  for (;;) {
    // A download's kind arrives in key; a pointer event's numbers are fetched by a second call
    // before the next event is asked for.
    const int event = qwNextEvent(code.data(), key.data(), kEventTextCapacity, &flags);
    if (event == kNoEvent) return;
    if (event == kDownloadEvent) {
      offerDownload(key.data());
      continue;
    }
    if (event == kPointerEvent) {
      keyboard_.pointer(pagePointerEvent());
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
  // Without a maker, or when it has nothing for this kind, the request is dropped silently.
  if (!downloadMaker_) return;
  const std::optional<WebDownload> download = downloadMaker_(kind);
  if (!download) return;
  qwOfferDownload(download->fileName.c_str(), download->bytes.data(),
                  static_cast<int>(download->bytes.size()));
}

void WebFrontend::presentIfChanged() {
  if (changes_.changed()) present();
}

void WebFrontend::present() {
  frame_.draw(screen_, PixelOrder::RgbaBytes);
  qwPresent(reinterpret_cast<const std::uint8_t*>(frame_.pixels.data()), frame_.width,
            frame_.height);
  // Makes this picture the one that later changes are measured against.
  changes_.presented();
  presented_ = true;
}

// This and the two functions below need no WebFrontend, so they can be called before one exists or
// after it is gone.
void tellPageProgramEnded(int status) {
  qwProgramEnded(status);
}

void tellPageKeyTable(const std::string& json) {
  qwSetKeyTable(json.c_str());
}

void tellPageAnnouncement(const std::string& words) {
  qwAnnounce(words.c_str());
}

}  // namespace qw
