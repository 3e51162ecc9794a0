/*
 * Shows the Screen in an SDL window, supplies keys from a script or the keyboard, keeps time and
 * sounds the bell. The waiting calls meet in waitFor, which handles window events and redraws a
 * damaged window while time passes. Key requests serve the script first and turn to keyboard_ once
 * it is finished. Changes on the screen reach the window through presentIfChanged, which compares
 * them with what present last recorded and skips an identical picture. Closing the window throws
 * ProgramExit from handleEvent, so a call that waits or pumps events may not return.
 */
#include "platform/SdlFrontend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/Failure.h"
#include "platform/ScreenImage.h"
#include "platform/SdlKeys.h"

namespace qw {
namespace {

constexpr double kRetraceSeconds = 1.0 / 70;
constexpr int kBellSampleRate = 22050;
constexpr int kBellFrequency = 800;
constexpr double kBellSeconds = 0.2;
constexpr Sint16 kBellAmplitude = 4000;

std::string sdlError(const char* what) {
  return std::string(what) + ": " + SDL_GetError();
}

// The drivers that show a picture; SDL would otherwise fall back to an invisible offscreen one.
// Wayland is asked for only where it runs, since probing it elsewhere prints complaints.
std::string displayDrivers() {
  std::string drivers = "x11,";
  if (std::getenv("WAYLAND_DISPLAY") != nullptr) drivers += "wayland,";
  return drivers + "KMSDRM";
}

// ALSA without a sound card fills standard error with complaints, so it is tried only when the
// machine has one.
std::string soundDrivers() {
  std::string drivers = "pipewire,pulseaudio";
  std::error_code ignored;
  if (std::filesystem::exists("/dev/snd", ignored)) drivers += ",alsa";
  return drivers;
}

bool showsPicture(std::string_view driver) {
  return driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

}  // namespace

SdlFrontend::SdlSession::SdlSession() {
  // At default priority an SDL_VIDEODRIVER environment variable still wins over this list, so the
  // driver SDL ends up with is checked below.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, displayDrivers().c_str(), SDL_HINT_DEFAULT);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw DisplayUnavailable(sdlError("no display"));
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || !showsPicture(driver)) {
    // The throw leaves the constructor unfinished, so the session's destructor will not run and
    // SDL has to be shut down here.
    SDL_Quit();
    throw DisplayUnavailable(std::string("no display: the ") + (driver ? driver : "chosen") +
                             " video driver shows nothing");
  }
}

SdlFrontend::SdlFrontend(const Screen& screen, const WindowOptions& options,
                         std::optional<ScriptPlayer> script)
    : screen_(screen), script_(std::move(script)) {
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow("Quiltworks", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 Screen::kWidth * options.scale, Screen::kHeight * options.scale,
                                 flags));
  if (!window_) throw DisplayUnavailable(sdlError("window"));
  // SDL reads this hint when a texture is created, so it has to come before the two textures.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // keep the pixels square and sharp
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) throw DisplayUnavailable(sdlError("renderer"));
  graphicsTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, Screen::kWidth,
                                           Screen::kHeight));
  textTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, ScreenImage::kTextWidth,
                                       ScreenImage::kTextHeight));
  if (!graphicsTexture_ || !textTexture_) throw DisplayUnavailable(sdlError("texture"));
  SDL_StartTextInput();
  retraceEpoch_ = Clock::now();
}

SdlFrontend::~SdlFrontend() {
  if (audio_ != 0) SDL_CloseAudioDevice(audio_);
}

SdlFrontend::Clock::time_point SdlFrontend::secondsFromNow(double seconds) {
  // Bounded, so that an absurd wait cannot overflow the clock's arithmetic.
  constexpr double kLongestWait = 1e6;
  // Negative waits become 0. The upper bound of 1e6 seconds is 1e9 milliseconds, which also fits
  // the int timeout in waitFor.
  const std::chrono::duration<double> wait(std::clamp(seconds, 0.0, kLongestWait));
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(wait);
}

// Actions run first, so after a true result the head is a key or an idle request; callers rely on
// that when they call takeIdle after ruling out a key.
bool SdlFrontend::scriptPlaying() {
  if (!script_) return false;
  script_->carryOutActions(stateWriter());
  return !script_->finished();
}

SdlFrontend::Clock::time_point SdlFrontend::nextRetrace() const {
  const std::chrono::duration<double> period(kRetraceSeconds);
  const double frames = std::floor((Clock::now() - retraceEpoch_) / period) + 1;
  return retraceEpoch_ + std::chrono::duration_cast<Clock::duration>(period * frames);
}

void SdlFrontend::waitRetrace() {
  // Keys that arrive meanwhile stay in keyboard_ for a later poll and do not cut the wait short.
  waitFor(nextRetrace(), false);
  presentIfChanged();
  waitedSincePoll_ = true;
}

std::string SdlFrontend::pollKey() {
  // A loop that polls without ever waiting would spin a core: an empty poll that no wait came
  // before sleeps to the next frame.
  const bool waited = std::exchange(waitedSincePoll_, false);
  if (scriptPlaying()) {
    if (script_->atKey()) return script_->takeKey();
    script_->takeIdle();
    if (!waited) {
      presentIfChanged();
      waitFor(nextRetrace(), false);
    }
    return {};
  }
  pumpEvents();
  if (keyboard_.empty() && !waited) {
    presentIfChanged();
    // This wait ends early on a key, which the same poll then returns.
    waitFor(nextRetrace(), true);
  }
  if (keyboard_.empty()) return {};
  return keyboard_.take();
}

// Tells whether a key is ready but leaves it for pollKey to take. In a script, a timed wait that
// meets an idle request spends it and lasts its full time; an untimed one skips idle requests
// until a key, or turns to the keyboard when the script ends.
bool SdlFrontend::waitKey(std::optional<double> seconds) {
  waitedSincePoll_ = true;
  presentIfChanged();
  std::optional<Clock::time_point> deadline;
  if (seconds) deadline = secondsFromNow(*seconds);
  while (scriptPlaying()) {
    if (script_->atKey()) return true;
    script_->takeIdle();
    if (deadline) {
      waitFor(deadline, false);
      return false;
    }
  }
  waitFor(deadline, true);
  return !keyboard_.empty();
}

void SdlFrontend::pause(double seconds) {
  waitedSincePoll_ = true;
  presentIfChanged();
  waitFor(secondsFromNow(seconds), false);
}

double SdlFrontend::secondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  // to_time_t may round up instead of cutting off, which makes the fraction negative; the clamp
  // then gives 0. A local time of 01:02:03.25 gives 3723.25.
  const double fraction =
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         std::clamp(fraction, 0.0, 0.999);
}

// Returns at the deadline or, with untilKey, as soon as keyboard_ holds a key, even one from
// before the call. Without a deadline only a key or an exception ends it, so untilKey must then be
// true.
void SdlFrontend::waitFor(std::optional<Clock::time_point> deadline, bool untilKey) {
  for (;;) {
    if (windowDamaged_) present();
    if (untilKey && !keyboard_.empty()) return;
    SDL_Event event;
    int got = 0;
    if (deadline) {
      const auto left = *deadline - Clock::now();
      if (left <= Clock::duration::zero()) return;
      // Round up: a timeout of 0 would turn the wait into a busy poll.
      const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      got = SDL_WaitEventTimeout(&event, static_cast<int>(milliseconds));
    } else {
      got = SDL_WaitEvent(&event);
    }
    if (got) {
      handleEvent(event);
      pumpEvents();
    }
  }
}

void SdlFrontend::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event);
}

void SdlFrontend::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      throw ProgramExit{0};
    case SDL_WINDOWEVENT:
      windowDamaged_ = true;
      break;
    case SDL_KEYDOWN:
      // A false result hands the press to the window. Auto-repeat is ignored, or holding the keys
      // would flip the mode again and again.
      if (!pressKey(keyboard_, event.key.keysym.sym, event.key.keysym.mod) && !event.key.repeat)
        toggleFullscreen();
      break;
    case SDL_TEXTINPUT:
      keyboard_.typed(event.text.text);
      break;
    default:
      break;
  }
}

void SdlFrontend::toggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  windowDamaged_ = true;
}

void SdlFrontend::presentIfChanged() {
  if (!presentedOnce_ || windowDamaged_) {
    present();
    return;
  }
  if (screen_.version() == presentedVersion_ && screen_.mode() == presentedMode_) return;
  // Recorded even when the content proves equal, so the next call can stop at the version test
  // instead of comparing everything again.
  presentedVersion_ = screen_.version();
  // The main loop reprints the same status text every frame; only a real change is shown.
  if (!showsSameAsPresented()) present();
}

bool SdlFrontend::showsSameAsPresented() const {
  if (screen_.mode() != presentedMode_ || screen_.palette() != presentedPalette_) return false;
  const auto content =
      screen_.mode() == Screen::Mode::Text ? screen_.textCells() : screen_.pixels();
  return std::equal(content.begin(), content.end(), presentedContent_.begin(),
                    presentedContent_.end());
}

// Any size but that of the graphics screen gets the text texture, so an image must have one of
// these two sizes.
SDL_Texture* SdlFrontend::textureFor(int width, int height) {
  return width == Screen::kWidth && height == Screen::kHeight ? graphicsTexture_.get()
                                                              : textTexture_.get();
}

// Turns colour indices into ARGB words through a table, uploads and scales them, then records the
// state for later comparisons. It draws unconditionally, as a damaged window needs.
void SdlFrontend::present() {
  const ScreenImage image = screenImage(screen_);
  std::array<std::uint32_t, 256> colours{};
  const Palette& palette = screen_.palette();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // Alpha fills the top byte, then red, green and blue: components 63, 0 and 32 become
    // 0xFFFF0082.
    colours[i] = 0xFF000000u | (std::uint32_t{expandComponent(palette[i].red)} << 16) |
                 (std::uint32_t{expandComponent(palette[i].green)} << 8) |
                 expandComponent(palette[i].blue);
  }
  frame_.resize(image.pixels.size());
  std::transform(image.pixels.begin(), image.pixels.end(), frame_.begin(),
                 [&colours](std::uint8_t index) { return colours[index]; });
  SDL_Texture* texture = textureFor(image.width, image.height);
  SDL_UpdateTexture(texture, nullptr, frame_.data(),
                    image.width * static_cast<int>(sizeof(std::uint32_t)));
  // Whole multiples only, so every screen pixel is a square of the same size.
  SDL_RenderSetLogicalSize(renderer_.get(), image.width, image.height);
  SDL_RenderSetIntegerScale(renderer_.get(), SDL_TRUE);
  // Black fills the border that whole-number scaling leaves around the picture.
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture, nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
  presentedOnce_ = true;
  windowDamaged_ = false;
  presentedVersion_ = screen_.version();
  presentedMode_ = screen_.mode();
  presentedPalette_ = screen_.palette();
  const auto content =
      screen_.mode() == Screen::Mode::Text ? screen_.textCells() : screen_.pixels();
  presentedContent_.assign(content.begin(), content.end());
}

// Opens the device at the first bell and keeps it. A failure is remembered in audioFailed_, so
// later bells do not probe the drivers again.
bool SdlFrontend::openAudio() {
  if (audio_ != 0) return true;
  if (audioFailed_) return false;
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, soundDrivers().c_str(), SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec wanted{};
    wanted.freq = kBellSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    // The spec has no callback, which SDL_QueueAudio in beep requires. No format changes are
    // allowed, so SDL converts to what the hardware takes.
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  }
  audioFailed_ = audio_ == 0;
  if (audio_ != 0) SDL_PauseAudioDevice(audio_, 0);
  return audio_ != 0;
}

void SdlFrontend::beep() {
  if (!openAudio()) return;  // no sound device: the bell stays silent
  constexpr int kSamples = static_cast<int>(kBellSampleRate * kBellSeconds);
  std::vector<Sint16> tone(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    // The quotient counts half-periods of about 13.8 samples and its parity picks the sign. Sample
    // 13 gives 20800 / 22050 = 0, high; sample 14 gives 22400 / 22050 = 1, low.
    const bool high = (i * 2 * kBellFrequency / kBellSampleRate) % 2 == 0;
    tone[i] = high ? kBellAmplitude : static_cast<Sint16>(-kBellAmplitude);
  }
  SDL_QueueAudio(audio_, tone.data(), static_cast<Uint32>(tone.size() * sizeof(Sint16)));
}

void SdlFrontend::holdFailureScreen() {
  try {
    present();
    waitKey(std::nullopt);
    // Takes the key that ended the wait, so it does not stay in the buffer for the next reader.
    pollKey();
  } catch (const ProgramExit&) {
    // A closed window ends the hold; the report's own exit status stands.
  }
}

}  // namespace qw
