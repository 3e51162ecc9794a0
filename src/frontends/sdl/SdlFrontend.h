#pragma once

#include <SDL.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/FrameClock.h"
#include "frontends/ScreenChanges.h"
#include "frontends/TruecolourFrame.h"
#include "frontends/WindowLayout.h"
#include "frontends/sdl/SdlKeys.h"
#include "frontends/sdl/WindowFrontend.h"
#include "platform/Frontend.h"
#include "platform/KeyboardBuffer.h"
#include "platform/PointerEvent.h"
#include "platform/Screen.h"

namespace qw {

// The screen in an SDL window, the PC keyboard from its key events, the mouse's buttons, drags
// and wheel in screen pixels, a 70 Hz retrace clock and the bell through SDL audio. The window's
// close, SDL's quit and the mouse join the key stream. The window is shown anew only when the
// picture changed, a key or a pointer event was taken or the window was resized or uncovered;
// while nothing on screen is due the program sleeps until input comes.
class SdlFrontend : public Frontend {
 public:
  SdlFrontend(const Screen& screen, const WindowOptions& options);
  ~SdlFrontend() override;
  SdlFrontend(const SdlFrontend&) = delete;
  SdlFrontend& operator=(const SdlFrontend&) = delete;

  void waitRetrace() override;
  std::string pollKey() override;
  bool waitKey(std::optional<double> seconds) override;
  std::optional<EndRequest> takeEndRequest() override { return keyboard_.takeEndRequest(); }
  bool takeEscapeDuringWork() override;
  void show() override { presentIfChanged(); }
  void idleFrame() override;
  void pause(double seconds) override;
  double secondsSinceMidnight() override;
  void beep() override;
  void holdFailureScreen() override;
  void showTileStatus(const std::string& name, bool unsaved) override;
  std::optional<PointerEvent> takePointerEvent() override;
  void setCrosshairAreas(const std::vector<ScreenArea>& areas) override;

 private:
  using Clock = std::chrono::steady_clock;

  struct SdlSession {
    SdlSession();
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    // Keeps an error of the window's display here, where the display library's handler, which
    // must return, finds it.
    void watchDisplayOf(SDL_Window* window);
    // Ends the run (RunEnd::DisplayLost) once the display has failed, at every call.
    void endIfDisplayLost();

    std::optional<std::string> displayLoss;  // the X error's message
    bool displayLossTold = false;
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
  struct CursorCloser {
    void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
  };
  using CursorPointer = std::unique_ptr<SDL_Cursor, CursorCloser>;

  // What ends a wait before its deadline.
  enum class WakeOn { Deadline, Key, Input };

  void openWindow(const WindowOptions& options);
  static void showIcon(SDL_Window* window);
  void openRenderer(WindowRenderer renderer);
  static double secondsOf(Clock::time_point time);
  Clock::time_point nextRetrace() const;
  static Clock::time_point secondsFromNow(double seconds);
  // Handles events until the deadline (none: no limit) or what wakes the wait.
  void waitFor(std::optional<Clock::time_point> deadline, WakeOn wakeOn);
  // Shows what changed; when nothing did, sleeps until input comes (no frame is due), or lets a
  // frame go by while the keys come from elsewhere.
  void showOrSleep(WakeOn wakeOnAfterShowing);
  // Handles the events that wait; true when one of them is input the program must see.
  bool pumpEvents();
  bool handleEvent(const SDL_Event& event);
  OutputRect picturePlace() const;
  // The screen pixel under a window position, if the picture is there.
  std::optional<ScreenPixel> pixelInPicture(int x, int y) const;
  void addPointerEvent(PointerEvent::Kind kind, PointerButton button, ScreenPixel pixel);
  bool movePointer(const SDL_MouseMotionEvent& motion);
  void pressOrReleaseButton(const SDL_MouseButtonEvent& button);
  void turnWheel(const SDL_MouseWheelEvent& wheel);
  void showPointerShape(int x, int y);
  void setFullscreen(bool on);
  bool isFullscreen() const;
  bool presentIfChanged();
  void present();
  SDL_Texture* textureFor(int width, int height);
  bool openAudio();

  const Screen& screen_;
  SdlSession session_;
  std::unique_ptr<SDL_Window, WindowCloser> window_;
  std::unique_ptr<SDL_Renderer, RendererCloser> renderer_;
  TexturePointer graphicsTexture_;
  TexturePointer textTexture_;
  TruecolourFrame frame_;
  // Full screen by hand when no window manager would honour the request: the window itself
  // covers the display, and goes back to these bounds.
  bool windowManagerRuns_ = true;
  std::optional<SDL_Rect> windowedBounds_;

  KeyboardBuffer keyboard_;
  std::optional<PointerButton> heldButton_;
  std::vector<ScreenArea> crosshairAreas_;
  CursorPointer arrowCursor_;
  CursorPointer crosshairCursor_;
  // Until the program first asks the keyboard for a key, its keys come from elsewhere (a
  // script), so a retrace with nothing to show lets one frame go by instead of sleeping until
  // input.
  bool keyboardAsked_ = false;
  bool waitedSincePoll_ = false;
  FrameClock frames_;

  ScreenChanges changes_;
  bool windowDamaged_ = false;

  SDL_AudioDeviceID audio_ = 0;
  bool audioFailed_ = false;
};

}  // namespace qw
