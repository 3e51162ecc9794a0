#include "frontends/sdl/SdlFrontend.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#endif

#include <signal.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontends/WallClock.h"
#include "frontends/WindowLayout.h"
#include "frontends/sdl/SdlKeys.h"
#include "frontends/sdl/WindowIcon.h"
#include "platform/ScreenImage.h"
#include "platform/TerminalText.h"

namespace qw {
namespace {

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

// The window events after which the picture must be put out again.
bool changesTheOutput(Uint8 windowEvent) {
  switch (windowEvent) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      return true;
    default:
      return false;
  }
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's handler takes no context of its own: the session's record of a loss is kept with the
// display, under this name.
XContext displayLossContext() {
  return XStringToContext("quiltworks display loss");
}

// Xlib's own handler ends the process with status 1 on any error, wherever the program stands.
// This one returns: it keeps the first error for the front end, which ends the run at its next
// call, and wakes a wait for input. A request for a window that is already gone (SDL's wake-up
// message to its window can race the window's end as the program closes) is harmless and must
// not replace the run's exit status.
int keepDisplayLoss(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  XPointer kept = nullptr;
  if (XFindContext(display, DefaultRootWindow(display), displayLossContext(), &kept) != 0) return 0;
  auto& loss = *reinterpret_cast<std::optional<std::string>*>(kept);
  if (loss) return 0;
  std::array<char, 256> text{};
  XGetErrorText(display, error->error_code, text.data(), static_cast<int>(text.size()));
  loss = std::string("X error: ") + text.data() + " (request " +
         std::to_string(static_cast<int>(error->request_code)) + ")";
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
  return 0;
}
#endif

// Whether a window manager that follows the desktop conventions (EWMH) runs on the window's
// X display; assumed elsewhere, where the compositor always places windows.
bool windowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
  const bool found = status == Success && data != nullptr && count == 1;
  if (data != nullptr) XFree(data);
  return found;
#else
  (void)window;
  return true;
#endif
}

// SDL turns SIGINT and SIGTERM into a quit event, which ends the run in good order; a hang-up
// (the terminal gone) is passed on as SIGTERM so that it ends the run the same way instead of
// killing the program wherever it is.
void hangUpAsTerminate(int) {
  std::raise(SIGTERM);
}

// Only where the hang-up would have killed the program: one that is ignored (nohup) stays so.
void passHangUpsAsTerminate() {
  struct sigaction current {};
  if (::sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction passOn {};
  passOn.sa_handler = hangUpAsTerminate;
  sigemptyset(&passOn.sa_mask);
  ::sigaction(SIGHUP, &passOn, nullptr);
}

void restoreHangUps() {
  struct sigaction current {};
  if (::sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != hangUpAsTerminate)
    return;
  std::signal(SIGHUP, SIG_DFL);
}

}  // namespace

SdlFrontend::SdlSession::SdlSession() {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, displayDrivers().c_str(), SDL_HINT_DEFAULT);
  // Closing the window is a request the program answers, not the end of the run.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
#if defined(SDL_VIDEO_DRIVER_X11)
  // Before SDL starts: SDL keeps the handler it finds and puts it back as it quits, which is
  // when such an error is read.
  displayLossContext();  // made before the handler can need it
  XSetErrorHandler(keepDisplayLoss);
#endif
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw ProgramExit(RunEnd::NoDisplay, sdlError("no display"));
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || !showsPicture(driver)) {
    SDL_Quit();
    throw ProgramExit(RunEnd::NoDisplay, std::string("no display: the ") +
                                             (driver ? driver : "chosen") +
                                             " video driver shows nothing");
  }
  passHangUpsAsTerminate();
}

SdlFrontend::SdlSession::~SdlSession() {
  restoreHangUps();
  SDL_Quit();
  // A failure found as the display closes comes after the run's end: it is still told.
  if (displayLoss && !displayLossTold) writeProgramLine(*displayLoss);
}

void SdlFrontend::SdlSession::watchDisplayOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  XSaveContext(display, DefaultRootWindow(display), displayLossContext(),
               reinterpret_cast<XPointer>(&displayLoss));
#else
  (void)window;
#endif
}

void SdlFrontend::SdlSession::endIfDisplayLost() {
  if (!displayLoss) return;
  displayLossTold = true;  // at every call from then on, so nothing can go on on a lost display
  throw ProgramExit(RunEnd::DisplayLost, *displayLoss);
}

SdlFrontend::SdlFrontend(const Screen& screen, const WindowOptions& options)
    : screen_(screen), session_(), frames_(secondsOf(Clock::now())), changes_(screen) {
  openWindow(options);
  session_.watchDisplayOf(window_.get());
  openRenderer(options.renderer);
  // After the renderer: an OpenGL one makes the window anew, without its size limits.
  SDL_SetWindowMinimumSize(window_.get(), Screen::kWidth, Screen::kHeight);
  graphicsTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, Screen::kWidth,
                                           Screen::kHeight));
  textTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, ScreenImage::kTextWidth,
                                       ScreenImage::kTextHeight));
  if (!graphicsTexture_ || !textTexture_) throw ProgramExit(RunEnd::NoDisplay, sdlError("texture"));
  arrowCursor_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
  crosshairCursor_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR));
  SDL_StartTextInput();
  if (options.fullscreen) setFullscreen(true);
  SDL_ShowWindow(window_.get());
  frames_ = FrameClock(secondsOf(Clock::now()));  // the frames count from the window's showing
}

SdlFrontend::~SdlFrontend() {
  if (audio_ != 0) SDL_CloseAudioDevice(audio_);
}

void SdlFrontend::openWindow(const WindowOptions& options) {
  int scale = options.scale;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = fittingScale(options.scale, usable.w, usable.h, Screen::kWidth, Screen::kHeight);
    if (scale < options.scale) {
      writeProgramLine("--scale " + std::to_string(options.scale) + " does not fit the screen (" +
                       std::to_string(usable.w) + " x " + std::to_string(usable.h) + "); using " +
                       std::to_string(scale));
    }
  }
  window_.reset(SDL_CreateWindow("Quiltworks", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 Screen::kWidth * scale, Screen::kHeight * scale,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN));
  if (!window_) throw ProgramExit(RunEnd::NoDisplay, sdlError("window"));
  showIcon(window_.get());
}

void SdlFrontend::showIcon(SDL_Window* window) {
  const WindowIcon& icon = windowIcon();
  // SDL takes a copy; a window without its icon still works, so a failure goes unmentioned.
  std::vector<std::uint32_t> pixels(icon.argb.begin(), icon.argb.end());
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), icon.size, icon.size, 32, icon.size * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

void SdlFrontend::openRenderer(WindowRenderer renderer) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // keep the pixels square and sharp
  if (renderer == WindowRenderer::Software) {
    // Otherwise SDL would draw the software renderer's picture through an OpenGL texture.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  } else {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
  }
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) throw ProgramExit(RunEnd::NoDisplay, sdlError("renderer"));
}

SdlFrontend::Clock::time_point SdlFrontend::secondsFromNow(double seconds) {
  // Bounded, so that an absurd wait cannot overflow the clock's arithmetic.
  constexpr double kLongestWait = 1e6;
  const std::chrono::duration<double> wait(std::clamp(seconds, 0.0, kLongestWait));
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(wait);
}

double SdlFrontend::secondsOf(Clock::time_point time) {
  return std::chrono::duration<double>(time.time_since_epoch()).count();
}

SdlFrontend::Clock::time_point SdlFrontend::nextRetrace() const {
  const std::chrono::duration<double> next(frames_.nextRetrace(secondsOf(Clock::now())));
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(next));
}

void SdlFrontend::waitRetrace() {
  showOrSleep(WakeOn::Deadline);
  waitedSincePoll_ = true;
}

std::string SdlFrontend::pollKey() {
  keyboardAsked_ = true;
  // A loop that polls without ever waiting would spin a core: an empty poll that no wait came
  // before shows what changed, or sleeps.
  const bool waited = std::exchange(waitedSincePoll_, false);
  pumpEvents();
  if (keyboard_.empty() && !waited) showOrSleep(WakeOn::Key);
  if (!keyboard_.keyWaits()) return {};
  return keyboard_.take();
}

bool SdlFrontend::takeEscapeDuringWork() {
  pumpEvents();
  presentIfChanged();
  return keyboard_.takeIf(std::string(1, '\x1b'));
}

std::optional<PointerEvent> SdlFrontend::takePointerEvent() {
  return keyboard_.takePointerEvent();
}

bool SdlFrontend::waitKey(std::optional<double> seconds) {
  keyboardAsked_ = true;
  waitedSincePoll_ = true;
  presentIfChanged();
  std::optional<Clock::time_point> deadline;
  if (seconds) deadline = secondsFromNow(*seconds);
  waitFor(deadline, WakeOn::Key);
  return !keyboard_.empty();
}

void SdlFrontend::idleFrame() {
  presentIfChanged();
  waitFor(nextRetrace(), WakeOn::Deadline);
}

void SdlFrontend::pause(double seconds) {
  waitedSincePoll_ = true;
  presentIfChanged();
  waitFor(secondsFromNow(seconds), WakeOn::Deadline);
}

double SdlFrontend::secondsSinceMidnight() {
  return localSecondsSinceMidnight();
}

void SdlFrontend::showOrSleep(WakeOn wakeOnAfterShowing) {
  pumpEvents();
  if (presentIfChanged()) {
    waitFor(nextRetrace(), wakeOnAfterShowing);
  } else if (!keyboardAsked_) {
    waitFor(nextRetrace(), WakeOn::Deadline);
  } else if (keyboard_.empty()) {
    // The same picture again until something happens: nothing is due before the next input.
    waitFor(std::nullopt, WakeOn::Input);
  }
}

void SdlFrontend::waitFor(std::optional<Clock::time_point> deadline, WakeOn wakeOn) {
  for (;;) {
    if (windowDamaged_) present();
    if (wakeOn == WakeOn::Key && !keyboard_.empty()) return;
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
      const bool wakes = handleEvent(event);
      // Both run: the events that came meanwhile are handled whether the first woke or not.
      const bool queuedWake = pumpEvents();
      if (wakeOn == WakeOn::Input && (wakes || queuedWake)) {
        if (windowDamaged_) present();
        return;
      }
    }
  }
}

bool SdlFrontend::pumpEvents() {
  bool wakes = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) wakes = handleEvent(event) || wakes;
  session_.endIfDisplayLost();
  return wakes;
}

bool SdlFrontend::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      return movePointer(event.motion);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      pressOrReleaseButton(event.button);
      break;
    case SDL_MOUSEWHEEL:
      turnWheel(event.wheel);
      break;
    case SDL_QUIT:
      // Only a signal (SIGINT, SIGTERM) or the end of the session: the window's close button
      // comes as a window event.
      keyboard_.requestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        keyboard_.requestClose();
      } else if (changesTheOutput(event.window.event)) {
        windowDamaged_ = true;
      }
      break;
    case SDL_KEYDOWN:
      if (!pressKey(keyboard_, event.key.keysym.sym, event.key.keysym.mod) && !event.key.repeat)
        setFullscreen(!isFullscreen());
      break;
    case SDL_TEXTINPUT:
      keyboard_.typed(event.text.text);
      break;
    default:
      break;
  }
  return true;
}

// Where the picture stands in window coordinates, as present() placed it.
OutputRect SdlFrontend::picturePlace() const {
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(window_.get(), &windowWidth, &windowHeight);
  const bool text = screen_.mode() == Screen::Mode::Text;
  return letterbox(windowWidth, windowHeight, text ? ScreenImage::kTextWidth : Screen::kWidth,
                   text ? ScreenImage::kTextHeight : Screen::kHeight);
}

std::optional<ScreenPixel> SdlFrontend::pixelInPicture(int x, int y) const {
  const OutputRect place = picturePlace();
  const bool inside =
      x >= place.x && x < place.x + place.width && y >= place.y && y < place.y + place.height;
  if (!inside) return std::nullopt;
  return screenPixelAt(place, x, y);
}

void SdlFrontend::addPointerEvent(PointerEvent::Kind kind, PointerButton button,
                                  ScreenPixel pixel) {
  keyboard_.pointer(PointerEvent{kind, button, pixel.x, pixel.y, 0});
}

// Motion matters to the program only while a button is held; otherwise it only changes the
// pointer's shape, and does not wake the program.
bool SdlFrontend::movePointer(const SDL_MouseMotionEvent& motion) {
  showPointerShape(motion.x, motion.y);
  if (!heldButton_) return false;
  addPointerEvent(PointerEvent::Kind::Move, *heldButton_,
                  screenPixelAt(picturePlace(), motion.x, motion.y));
  return true;
}

// The left and right buttons, one at a time; a press on the black bars is no press on the
// screen, a release anywhere ends the drag.
void SdlFrontend::pressOrReleaseButton(const SDL_MouseButtonEvent& button) {
  if (button.button != SDL_BUTTON_LEFT && button.button != SDL_BUTTON_RIGHT) return;
  const PointerButton which =
      button.button == SDL_BUTTON_LEFT ? PointerButton::Left : PointerButton::Right;
  if (button.state == SDL_PRESSED) {
    const std::optional<ScreenPixel> pixel = pixelInPicture(button.x, button.y);
    if (heldButton_ || !pixel) return;
    heldButton_ = which;
    addPointerEvent(PointerEvent::Kind::Press, which, *pixel);
  } else if (heldButton_ == which) {
    heldButton_.reset();
    addPointerEvent(PointerEvent::Kind::Release, which,
                    screenPixelAt(picturePlace(), button.x, button.y));
  }
}

void SdlFrontend::turnWheel(const SDL_MouseWheelEvent& wheel) {
  const int steps = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
  if (steps == 0) return;
  keyboard_.pointer(PointerEvent{PointerEvent::Kind::Wheel, PointerButton::Left, 0, 0, steps});
}

void SdlFrontend::setCrosshairAreas(const std::vector<ScreenArea>& areas) {
  if (areas == crosshairAreas_) return;
  crosshairAreas_ = areas;
  int x = 0;
  int y = 0;
  SDL_GetMouseState(&x, &y);
  showPointerShape(x, y);
}

void SdlFrontend::showPointerShape(int x, int y) {
  const std::optional<ScreenPixel> pixel = pixelInPicture(x, y);
  const bool crosshair = pixel && std::any_of(crosshairAreas_.begin(), crosshairAreas_.end(),
                                              [&pixel](const ScreenArea& area) {
                                                return area.contains(pixel->x, pixel->y);
                                              });
  SDL_Cursor* shape = crosshair ? crosshairCursor_.get() : arrowCursor_.get();
  if (shape == nullptr || shape == SDL_GetCursor()) return;
  SDL_SetCursor(shape);
}

bool SdlFrontend::isFullscreen() const {
  return windowedBounds_ ||
         (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// A window manager is asked for full screen; without one (a kiosk, a bare X server) no one
// would honour the request, so the window itself covers the display.
void SdlFrontend::setFullscreen(bool on) {
  SDL_Window* window = window_.get();
  if (windowedBounds_) {
    SDL_SetWindowSize(window, windowedBounds_->w, windowedBounds_->h);
    SDL_SetWindowPosition(window, windowedBounds_->x, windowedBounds_->y);
    windowedBounds_.reset();
  } else if (!on || windowManagerRuns(window)) {
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else {
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display) != 0) return;
    SDL_Rect windowed{};
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    windowedBounds_ = windowed;
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
  }
  windowDamaged_ = true;
}

bool SdlFrontend::presentIfChanged() {
  // An event that left the picture as it was shows nothing.
  if (!windowDamaged_ && !changes_.changed()) return false;
  present();
  return true;
}

SDL_Texture* SdlFrontend::textureFor(int width, int height) {
  return width == Screen::kWidth && height == Screen::kHeight ? graphicsTexture_.get()
                                                              : textTexture_.get();
}

void SdlFrontend::present() {
  frame_.draw(screen_, PixelOrder::ArgbWord);
  SDL_Texture* texture = textureFor(frame_.width, frame_.height);
  SDL_UpdateTexture(texture, nullptr, frame_.pixels.data(),
                    frame_.width * static_cast<int>(sizeof(std::uint32_t)));
  // The output's size is read anew each time: after a toggle, a resize or an uncovering it may
  // differ from what the last window event said.
  int outputWidth = 0;
  int outputHeight = 0;
  if (SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight) != 0) return;
  const OutputRect place = letterbox(outputWidth, outputHeight, frame_.width, frame_.height);
  const SDL_Rect target{place.x, place.y, place.width, place.height};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture, nullptr, &target);
  SDL_RenderPresent(renderer_.get());
  windowDamaged_ = false;
  changes_.presented();
}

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
    const bool high = (i * 2 * kBellFrequency / kBellSampleRate) % 2 == 0;
    tone[i] = high ? kBellAmplitude : static_cast<Sint16>(-kBellAmplitude);
  }
  SDL_QueueAudio(audio_, tone.data(), static_cast<Uint32>(tone.size() * sizeof(Sint16)));
}

void SdlFrontend::showTileStatus(const std::string& name, bool unsaved) {
  SDL_SetWindowTitle(window_.get(), windowTitle(name, unsaved).c_str());
}

// A key, a close or the end of the session ends the hold; the report's own exit status stands.
void SdlFrontend::holdFailureScreen() {
  present();
  waitKey(std::nullopt);
  pollKey();
}

}  // namespace qw
