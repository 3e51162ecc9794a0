#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Failure.h"
#include "platform/KeyboardBuffer.h"
#include "platform/PcKeys.h"
#include "platform/Platform.h"
#include "script/ScriptSource.h"
#include "script/ScriptedFrontend.h"
#include "support/PngReadBack.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using ::testing::ElementsAre;
using testing::readPng;
using testing::TempFolder;

// A live front end that logs what is asked of it: its keys and requests wait in a keyboard
// buffer, a timed wait runs its clock on, and an entry that waits is found after `arrival`.
class LiveFake : public Frontend {
 public:
  KeyboardBuffer keyboard;
  std::vector<std::string> calls;
  double clock = 0;
  double arrival = 0;

  void waitRetrace() override { calls.push_back("retrace"); }
  std::string pollKey() override {
    calls.push_back("poll");
    return keyboard.keyWaits() ? keyboard.take() : "";
  }
  bool waitKey(std::optional<double> seconds) override {
    calls.push_back("wait");
    if (!keyboard.empty()) {
      clock += arrival;
      return true;
    }
    if (seconds) clock += *seconds;
    return false;
  }
  std::optional<EndRequest> takeEndRequest() override { return keyboard.takeEndRequest(); }
  void show() override { calls.push_back("show"); }
  void idleFrame() override { calls.push_back("frame"); }
  void pause(double seconds) override {
    calls.push_back("pause " + std::to_string(seconds));
    clock += seconds;
  }
  double secondsSinceMidnight() override { return clock; }
  void beep() override {}
  void holdFailureScreen() override { calls.push_back("hold"); }

  void type(const std::string& key) { keyboard.press({.key = key}); }
};

// A script in front of a LiveFake, in a Platform as the program runs it.
struct ScriptRun {
  TempFolder folder;
  LiveFake* live = nullptr;
  Platform platform;
  int closesAnswered = 0;

  explicit ScriptRun(const std::string& script)
      : platform(folder.path(), [this, script](const Screen& screen) {
          auto fake = std::make_unique<LiveFake>();
          live = fake.get();
          return std::make_unique<ScriptedFrontend>(std::move(fake), KeyScript(scriptText(script)),
                                                    screen, folder.path());
        }) {}

  Frontend& frontend() { return platform.frontend(); }
  void answerCloses() {
    platform.setCloseAnswer([this] { ++closesAnswered; });
  }
  std::vector<std::string> polls(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back(platform.pollKey());
    return keys;
  }
};

TEST(ScriptedFrontend, HandsOutTheScriptsKeysAndIdlesThenTheLiveKeys) {
  ScriptRun run("a<idle:2><up>b");
  run.live->type("z");
  EXPECT_THAT(run.polls(5), ElementsAre("a", "", "", pc::extendedKey(72), "b"));
  EXPECT_THAT(run.live->calls, ElementsAre("frame", "frame"));  // the idles, not the keys
  EXPECT_EQ(run.platform.pollKey(), "z");
  EXPECT_EQ(run.live->calls.back(), "poll");
}

// An idle poll straight after another key request lets the live frame go by; after a wait the
// program has waited already.
TEST(ScriptedFrontend, AnIdlePollLetsAFrameGoByOnlyWhenNoWaitCameBefore) {
  struct Case {
    std::string waitBefore;
    std::vector<std::string> liveCalls;
  };
  const std::vector<Case> table = {
      {"", {"frame"}},
      {"retrace", {"retrace"}},
      {"pause", {"pause 0.500000"}},
  };
  for (const Case& test : table) {
    ScriptRun run("a<idle>");
    EXPECT_EQ(run.platform.pollKey(), "a");
    if (test.waitBefore == "retrace") run.platform.waitRetrace();
    if (test.waitBefore == "pause") run.platform.pause(0.5);
    EXPECT_EQ(run.platform.pollKey(), "");
    EXPECT_EQ(run.live->calls, test.liveCalls) << test.waitBefore;
  }
}

TEST(ScriptedFrontend, ATimedWaitMeetingAnIdleRunsOutAndAnUntimedOneSkipsIt) {
  ScriptRun run("<idle>x<idle:3>y");
  EXPECT_FALSE(run.platform.waitKey(2.5));
  EXPECT_THAT(run.live->calls, ElementsAre("show", "pause 2.500000"));
  EXPECT_TRUE(run.platform.waitKey(2.5));  // a key ends the wait at once and stays unread
  EXPECT_EQ(run.platform.pollKey(), "x");
  EXPECT_TRUE(run.platform.waitKey());
  EXPECT_EQ(run.platform.pollKey(), "y");
  // Every wait shows what it waits on; none waits on the live front end or lets a frame go by.
  EXPECT_THAT(run.live->calls, ElementsAre("show", "pause 2.500000", "show", "show"));
  // Used up: the live front end waits.
  EXPECT_FALSE(run.platform.waitKey(1.0));
  EXPECT_EQ(run.live->calls.back(), "wait");
}

TEST(ScriptedFrontend, TakesShotsAtKeyRequestsOnly) {
  ScriptRun run("a<shot:one.png>b<shot:two.png>");
  EXPECT_EQ(run.platform.pollKey(), "a");
  run.platform.screen.plotPixel(5, 6, 99);
  run.platform.waitRetrace();
  run.platform.pause(1.0);
  EXPECT_FALSE(std::filesystem::exists(run.folder / "one.png"));
  EXPECT_TRUE(run.platform.waitKey());
  EXPECT_EQ(readPng(run.folder / "one.png").pixels.at(6 * 320 + 5), 99);
  EXPECT_EQ(run.platform.pollKey(), "b");
  run.platform.screen.plotPixel(5, 6, 42);
  // The script is used up, but its last shot is still taken before the live key.
  run.live->type("z");
  EXPECT_EQ(run.platform.pollKey(), "z");
  EXPECT_EQ(readPng(run.folder / "two.png").pixels.at(6 * 320 + 5), 42);
}

// The failure report takes no key from the script: the shots due are taken, and the live front
// end holds the report once the script is used up.
TEST(ScriptedFrontend, HoldsAFailureReportOnTheLiveFrontEndOnlyOnceTheScriptIsUsedUp) {
  struct Case {
    std::string script;
    bool liveHolds;
    bool shotTaken;
  };
  const std::vector<Case> table = {
      {"<shot:report.png>", true, true},
      {"<shot:report.png>x", false, true},
      {"<idle><shot:report.png>", false, false},
      {"", true, false},
  };
  for (const Case& test : table) {
    ScriptRun run(test.script);
    run.frontend().holdFailureScreen();
    EXPECT_EQ(run.live->calls == std::vector<std::string>{"hold"}, test.liveHolds) << test.script;
    EXPECT_EQ(std::filesystem::exists(run.folder / "report.png"), test.shotTaken) << test.script;
  }
}

TEST(ScriptedFrontend, ACloseWithNothingTypedBeforeItIsTakenWhileTheScriptPlays) {
  ScriptRun run("ab");
  run.answerCloses();
  run.live->keyboard.requestClose();
  EXPECT_EQ(run.platform.pollKey(), "");  // the key request that met the close
  EXPECT_EQ(run.closesAnswered, 1);
  EXPECT_THAT(run.polls(2), ElementsAre("a", "b"));
}

TEST(ScriptedFrontend, ACloseBehindTypedKeysIsTakenInOrderAfterThem) {
  ScriptRun run("ab");
  run.answerCloses();
  run.live->type("q");
  run.live->keyboard.requestClose();
  run.live->type("r");
  EXPECT_THAT(run.polls(3), ElementsAre("a", "b", "q"));
  EXPECT_EQ(run.closesAnswered, 0);
  EXPECT_EQ(run.platform.pollKey(), "");
  EXPECT_EQ(run.closesAnswered, 1);
  EXPECT_EQ(run.platform.pollKey(), "r");
}

TEST(ScriptedFrontend, AQuitEndsTheRunAtTheNextKeyRequestBeforeTypedKeys) {
  ScriptRun run("ab");
  run.answerCloses();
  run.live->type("q");
  run.live->keyboard.requestQuit();
  try {
    run.platform.pollKey();
    FAIL() << "the run went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
}

// A close that the run outlives does not end a timed wait early or make it longer.
TEST(ScriptedFrontend, ATimedWaitGoesOnForWhatIsLeftAfterAClose) {
  ScriptRun run("");
  run.answerCloses();
  run.live->arrival = 0.5;
  run.live->keyboard.requestClose();
  EXPECT_FALSE(run.platform.waitKey(2.0));
  EXPECT_EQ(run.closesAnswered, 1);
  EXPECT_DOUBLE_EQ(run.live->clock, 2.0);
}

}  // namespace
}  // namespace qw
