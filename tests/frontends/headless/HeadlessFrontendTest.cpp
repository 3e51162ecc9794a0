/*
 * Plays key scripts against the headless front end and checks keys, clock and output files.
 * ScriptedFrontend wraps a HeadlessFrontend and works through the script when a key is asked for:
 * keys are handed out, idles make a poll empty or use up a timed wait, and shots and states write
 * files. Time is simulated, so waits and pauses move a clock that starts at midnight. A used-up
 * script ends the run with a ProgramExit, which the tests catch.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ExitStatus.h"
#include "frontends/headless/HeadlessFrontend.h"
#include "platform/Failure.h"
#include "platform/Screen.h"
#include "script/KeyScript.h"
#include "script/ScriptedFrontend.h"
#include "support/PngReadBack.h"
#include "support/RunEnding.h"
#include "support/ScriptPieces.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::readPng;
using testing::TempFolder;

// The screen is passed by reference and looked at again when a shot is taken, so it must outlive
// the front end.
std::unique_ptr<ScriptedFrontend> headlessPlaying(const Screen& screen, KeyScript script,
                                                  const std::filesystem::path& folder) {
  return std::make_unique<ScriptedFrontend>(std::make_unique<HeadlessFrontend>(), std::move(script),
                                            screen, folder);
}

// A headless run's front end, a script played in front of the headless clock, over a temporary
// folder, that records the state files it is asked for.
struct Player {
  explicit Player(std::string_view script)
      : frontendMade(
            headlessPlaying(screen, KeyScript(scriptText(std::string(script))), folder.path())),
        frontend(*frontendMade) {
    // The writer keeps a pointer to this Player, so a Player must stay where it was built.
    frontend.setStateWriter([this](const std::filesystem::path& path) {
      statesWritten.push_back(path);
      std::ofstream(path) << "{}";
    });
  }

  // True if the request ended the run with exit status 0. A request that simply returns gives
  // false, as does an exit with another status; other exceptions pass through.
  bool ended(auto request) {
    try {
      request();
    } catch (const ProgramExit& exit) {
      return exitStatus(exit.reason) == 0;
    }
    return false;
  }

  // Members are built in this order, whatever the constructor's list says. The folder and the
  // screen must come before frontendMade, which is built from them, and frontend after it, as it
  // refers to the object frontendMade owns.
  TempFolder folder;
  Screen screen;
  std::unique_ptr<ScriptedFrontend> frontendMade;
  ScriptedFrontend& frontend;
  std::vector<std::filesystem::path> statesWritten;
};

TEST(HeadlessFrontend, KeysComeInOrderAndIdleMakesPollsEmpty) {
  Player player("a<idle:2><up>b");
  EXPECT_EQ(player.frontend.pollKey(), "a");
  EXPECT_EQ(player.frontend.pollKey(), "");
  EXPECT_EQ(player.frontend.pollKey(), "");
  // An extended key is two characters, a zero and a scan code, here H for 72. The length is given
  // because the literal would otherwise end at the zero.
  EXPECT_EQ(player.frontend.pollKey(), std::string("\0H", 2));
  EXPECT_EQ(player.frontend.pollKey(), "b");
  EXPECT_TRUE(player.ended([&] { player.frontend.pollKey(); }));
}

TEST(HeadlessFrontend, TimedWaitMeetingIdleRunsOutAndAdvancesTheClock) {
  Player player("<idle>x");
  EXPECT_DOUBLE_EQ(player.frontend.secondsSinceMidnight(), 0.0);
  // One idle uses up the whole timed wait, whatever its length, so the clock moves by the full 2.5
  // seconds.
  EXPECT_FALSE(player.frontend.waitKey(2.5));
  EXPECT_DOUBLE_EQ(player.frontend.secondsSinceMidnight(), 2.5);
  // A key ends the wait at once and stays unread.
  EXPECT_TRUE(player.frontend.waitKey(2.5));
  EXPECT_DOUBLE_EQ(player.frontend.secondsSinceMidnight(), 2.5);
  EXPECT_TRUE(player.frontend.waitKey(std::nullopt));
  EXPECT_EQ(player.frontend.pollKey(), "x");
}

TEST(HeadlessFrontend, UntimedWaitConsumesIdleAndGoesOnWaiting) {
  Player player("<idle:3>x<idle:2>");
  EXPECT_TRUE(player.frontend.waitKey(std::nullopt));
  EXPECT_EQ(player.frontend.pollKey(), "x");
  // An untimed wait has no time to run out, so it passes over both idles, finds the script used up
  // and ends the run instead of hanging.
  EXPECT_TRUE(player.ended([&] { player.frontend.waitKey(std::nullopt); }));
}

TEST(HeadlessFrontend, ClockMovesOnlyByRetracesAndPauses) {
  // Retraces and pauses don't ask for a key, so the empty script doesn't end the run here.
  Player player("");
  for (int i = 0; i < 70; ++i) player.frontend.waitRetrace();
  EXPECT_NEAR(player.frontend.secondsSinceMidnight(), 1.0, 1e-9);
  player.frontend.pause(0.5);
  EXPECT_NEAR(player.frontend.secondsSinceMidnight(), 1.5, 1e-9);
  player.frontend.pause(86400);  // the time of day wraps at midnight
  EXPECT_NEAR(player.frontend.secondsSinceMidnight(), 1.5, 1e-6);
}

TEST(HeadlessFrontend, ShotsAndStatesWaitForTheNextKeyRequest) {
  Player player("a<shot:one.png><state:one.json>b<shot:two.png>");
  EXPECT_EQ(player.frontend.pollKey(), "a");
  EXPECT_FALSE(std::filesystem::exists(player.folder / "one.png"));
  EXPECT_TRUE(player.statesWritten.empty());

  player.screen.plotPixel(5, 6, 99);  // drawn after the key, before the next request
  // A timed wait is a key request too: it carries out the shot and the state standing before b,
  // then finds b and leaves it unread.
  EXPECT_TRUE(player.frontend.waitKey(1.0));
  // The shot holds colour numbers, not colours, so the plotted 99 can be read back at row 6,
  // column 5.
  EXPECT_EQ(readPng(player.folder / "one.png").pixels.at(6 * 320 + 5), 99);
  EXPECT_EQ(player.statesWritten, std::vector{player.folder / "one.json"});
  EXPECT_EQ(player.frontend.pollKey(), "b");
  EXPECT_FALSE(std::filesystem::exists(player.folder / "two.png"));

  player.screen.plotPixel(5, 6, 42);
  // The script is used up, but the last shot is still taken before the run ends.
  EXPECT_TRUE(player.ended([&] { player.frontend.pollKey(); }));
  EXPECT_EQ(readPng(player.folder / "two.png").pixels.at(6 * 320 + 5), 42);
  EXPECT_EQ(player.statesWritten.size(), 1u);
}

TEST(HeadlessFrontend, TheScriptIsReadAsItIsPlayed) {
  TempFolder folder;
  Screen screen;
  int given = 0;
  const std::string script = "a<idle>b" + std::string(100'000, 'c');
  // The source hands out four characters at a time and counts the pieces in given. The first piece
  // is "a<id" and the second "le>b", so two pieces are enough for a, the idle and b, and the long
  // run of c stays unread.
  const auto frontend = headlessPlaying(
      screen, KeyScript(std::make_unique<testing::PiecesSource>(script, 4, given)), folder.path());
  EXPECT_EQ(frontend->pollKey(), "a");
  EXPECT_EQ(given, 1);
  EXPECT_EQ(frontend->pollKey(), "");
  EXPECT_EQ(frontend->pollKey(), "b");
  EXPECT_EQ(given, 2);
}

TEST(HeadlessFrontend, AbsoluteShotPathsLeaveTheFolder) {
  TempFolder elsewhere;
  Player player("<shot:" + (elsewhere / "abs.png").string() + ">");
  // The script has no key at all, yet the shot is taken before the run ends.
  EXPECT_TRUE(player.ended([&] { player.frontend.pollKey(); }));
  EXPECT_EQ(readPng(elsewhere / "abs.png").width, 320);
}

TEST(HeadlessFrontend, UnwritableShotIsAnError) {
  // The path is relative, so it lies in the temporary folder, where the folders it names don't
  // exist. They are not created for it.
  Player player("<shot:no/such/folder/x.png>a");
  EXPECT_EQ(testing::endReasonOf([&] { player.frontend.pollKey(); }), RunEnd::ScriptOutput);
}

// Only the run gives the scripted front end its state writer: without one a state token is an
// output that cannot be written, not a state silently left out.
TEST(HeadlessFrontend, AStateWithoutAWriterIsAnError) {
  TempFolder folder;
  Screen screen;
  const auto frontend =
      headlessPlaying(screen, KeyScript(scriptText("<state:s.json>a")), folder.path());
  // The state token stands before a, so the request for that key is what fails.
  EXPECT_EQ(testing::endReasonOf([&] { frontend->pollKey(); }), RunEnd::ScriptOutput);
  EXPECT_FALSE(std::filesystem::exists(folder / "s.json"));
}

}  // namespace
}  // namespace qw
