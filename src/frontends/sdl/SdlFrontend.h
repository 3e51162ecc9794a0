#pragma once

#include <SDL.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/sdl/SdlKeys.h"
#include "frontends/sdl/WindowFrontend.h"
#include "platform/Frontend.h"
#include "platform/Screen.h"
#include "script/ScriptPlayer.h"

namespace qw {

// The screen in an SDL window, the PC keyboard from its key events, a 70 Hz retrace clock and
// the bell through SDL audio. An optional script supplies keys before the live keyboard. The
// window is shown anew only when the picture changed, a key was taken or the window was
// resized or uncovered; while nothing on screen is due the program sleeps until input comes.
class SdlFrontend : public Frontend {
 public:
  SdlFrontend(const Screen& screen, const WindowOptions& options,
              std::optional<ScriptPlayer> script = std::nullopt);
  ~SdlFrontend() override;
  SdlFrontend(const SdlFrontend&) = delete;
  SdlFrontend& operator=(const SdlFrontend&) = delete;

  void waitRetrace() override;
  std::string pollKey() override;
  bool waitKey(std::optional<double> seconds) override;
  void pause(double seconds) override;
  double secondsSinceMidnight() override;
  void beep() override;
  void holdFailureScreen() override;
  void showTileStatus(const std::string& name, bool unsaved) override;

 private:
  using Clock = std::chrono::steady_clock;

  struct SdlSession {
    SdlSession();
    ~SdlSession();
  };
  struct WindowCloser {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };
  struct RendererCloser {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  };
  struct TextureCloser {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };
  using TexturePointer = std::unique_ptr<SDL_Texture, TextureCloser>;

  // What ends a wait before its deadline.
  enum class WakeOn { Deadline, Key, Input };

  void openWindow(const WindowOptions& options);
  void openRenderer(WindowRenderer renderer);
  // True while the script still has tokens, after carrying out its pending shots and states.
  bool scriptPlaying();
  Clock::time_point nextRetrace() const;
  static Clock::time_point secondsFromNow(double seconds);
  // Handles events until the deadline (none: no limit) or what wakes the wait.
  void waitFor(std::optional<Clock::time_point> deadline, WakeOn wakeOn);
  // Shows what changed; when nothing did, sleeps until input comes (no frame is due).
  void showOrSleep(WakeOn wakeOnAfterShowing);
  void pumpEvents();
  void passOnCloseBehindKeys();
  void handleEvent(const SDL_Event& event);
  void setFullscreen(bool on);
  bool isFullscreen() const;
  bool presentIfChanged();
  bool showsSameAsPresented() const;
  void present();
  SDL_Texture* textureFor(int width, int height);
  bool openAudio();
  void trace(const char* what) const;

  const Screen& screen_;
  std::optional<ScriptPlayer> script_;
  SdlSession session_;
  std::unique_ptr<SDL_Window, WindowCloser> window_;
  std::unique_ptr<SDL_Renderer, RendererCloser> renderer_;
  TexturePointer graphicsTexture_;
  TexturePointer textTexture_;
  std::vector<std::uint32_t> frame_;
  // Full screen by hand when no window manager would honour the request: the window itself
  // covers the display, and goes back to these bounds.
  bool windowManagerRuns_ = true;
  std::optional<SDL_Rect> windowedBounds_;

  KeyboardBuffer keyboard_;
  bool waitedSincePoll_ = false;
  Clock::time_point retraceEpoch_;

  bool presentedOnce_ = false;
  bool windowDamaged_ = false;
  bool keyTakenSincePresent_ = false;
  // A close request that came behind typed-ahead keys: it is passed on once they are taken, so
  // that the tile it judges is the one those keys made.
  bool closeBehindKeys_ = false;
  std::uint64_t presentedVersion_ = 0;
  Screen::Mode presentedMode_ = Screen::Mode::Graphics;
  Palette presentedPalette_{};
  std::vector<std::uint8_t> presentedContent_;  // the pixels or text cells last shown
  bool tracing_ = false;

  SDL_AudioDeviceID audio_ = 0;
  bool audioFailed_ = false;
};

}  // namespace qw
