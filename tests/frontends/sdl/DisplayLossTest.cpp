#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "frontends/sdl/WindowFrontend.h"
#include "platform/Failure.h"
#include "platform/Screen.h"

// After the test framework: Xlib's macros (None, Bool, Status) would rename its words.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace qw {
namespace {

// A resource id that no client was given, so a request naming it is refused with an X error.
constexpr XID kNoSuchResource = 0x7ffffff;

// The X connection of the one window SDL has open.
Display* windowDisplay() {
  for (Uint32 id = 0; id < 16; ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (window == nullptr) continue;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
      return info.info.x11.display;
  }
  return nullptr;
}

std::optional<ProgramExit> endOfPoll(Frontend& window) {
  try {
    window.pollKey();
  } catch (const ProgramExit& end) {
    return end;
  }
  return std::nullopt;
}

// Run by the window test display-loss.sh on its X server; elsewhere there is no display.
TEST(DisplayLoss, AnXErrorEndsTheRunAtTheWindowsNextCallAndAGoneWindowDoesNot) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  Screen screen;
  std::unique_ptr<Frontend> window = openWindow(screen, WindowOptions{});
  Display* display = windowDisplay();
  ASSERT_NE(display, nullptr);

  XDestroyWindow(display, kNoSuchResource);  // BadWindow: a window already gone
  XSync(display, False);
  EXPECT_FALSE(endOfPoll(*window));

  XFreePixmap(display, kNoSuchResource);  // BadPixmap: the display refuses the program
  XSync(display, False);
  const std::optional<ProgramExit> end = endOfPoll(*window);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->reason, RunEnd::DisplayLost);
  EXPECT_THAT(end->what(), ::testing::MatchesRegex("X error: .+ \\(request 54\\)"));
  // A front end on a lost display never takes a key again.
  const std::optional<ProgramExit> again = endOfPoll(*window);
  ASSERT_TRUE(again);
  EXPECT_STREQ(again->what(), end->what());
}

}  // namespace
}  // namespace qw
