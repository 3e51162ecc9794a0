// Whole screens of the program, run headless from key scripts, against the golden files in
// tests/golden/. The first key of each script answers the splash screen; the shot is taken at
// the key request that follows the last key.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/MainLoop.h"
#include "cli/Application.h"
#include "editor/Editor.h"
#include "frontends/headless/HeadlessFrontend.h"
#include "platform/Failure.h"
#include "platform/Platform.h"
#include "script/KeyScript.h"
#include "script/ScreenShot.h"
#include "script/ScriptSource.h"
#include "script/ScriptedFrontend.h"
#include "support/GoldenScreen.h"
#include "support/TempFolder.h"
#include "support/WriteBytes.h"

namespace qw {
namespace {

using testing::Box;
using testing::matchesGolden;
using testing::TempFolder;

// The maker's logo is an asset of its own; the splash is compared around it.
constexpr Box kMakerLogo{130, 60, 175, 100};
// The contact line of the credits is a build setting; compared when it has its default.
constexpr Box kContactLine{140, 85, 319, 91};
constexpr std::string_view kDefaultContact = "quilts@example.org";

// A tile file whose numbers go past 255, so that the credits draw their low eight bits.
std::string patternTile() {
  std::string text;
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) {
      text += std::to_string(x * 15 + y + 200) + (x < 14 ? "," : "\r\n");
    }
  }
  return text;
}

struct GoldenRun {
  std::string name;
  std::string keys;
  std::vector<Box> masked;
  std::vector<std::pair<std::string, std::string>> files;  // written into the folder first
};

void PrintTo(const GoldenRun& run, std::ostream* out) {
  *out << run.name << ": " << run.keys;
}

std::vector<Box> creditsMask() {
  if (std::string_view(QUILTWORKS_CONTACT) == kDefaultContact) return {};
  return {kContactLine};
}

// Cells counted as the status line counts them: white at (1, 1), colour 3 from the picker at
// (2, 1) and (2, 2); the cursor ends on (2, 2).
const std::string kDrawing = "<space><right><tab><right><right><right><enter><space><down><space>";
// That tile kept by F2, then (4, 2) raised three steps.
const std::string kDrawingWithBuffer = kDrawing + "<f2><right><right>+++";

class GoldenScreens : public ::testing::TestWithParam<GoldenRun> {};

TEST_P(GoldenScreens, MatchTheGoldenFile) {
  const GoldenRun& run = GetParam();
  TempFolder folder;
  for (const auto& [file, text] : run.files) folder.write(file, text);
  ASSERT_EQ(runHeadless(folder.path(), run.keys + "<shot:screen.png>"), 0);
  EXPECT_TRUE(matchesGolden(run.name, folder / "screen.png", run.masked));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GoldenScreens,
    ::testing::Values(
        GoldenRun{"splash", "", {kMakerLogo}, {}}, GoldenRun{"help-page-1", "<f1>", {}, {}},
        GoldenRun{"help-page-2", "<f1>x", {}, {}}, GoldenRun{"help-page-3", "<f1>x<enter>", {}, {}},
        GoldenRun{"options-at-start", "<f8><idle>", {}, {}},
        GoldenRun{"options-changed", "x<f8><down><right><down><left>", {}, {}},
        GoldenRun{"editor-start", "x", {}, {}},
        GoldenRun{"editor-drawing", "x" + kDrawingWithBuffer, {}, {}},
        GoldenRun{"editor-trace", "x<tab><down><enter>t<right><right><down><down><left>", {}, {}},
        GoldenRun{"editor-clipboard",
                  "x" + kDrawing + "<up><left><f6><right><right><down><enter><down><down><f7>",
                  {},
                  {}},
        GoldenRun{"key-help-prompt", "x" + kDrawing + "?", {}, {}},
        GoldenRun{"test-view", "x" + kDrawingWithBuffer + "<f4>", {}, {}},
        GoldenRun{"test-view-numbers", "x" + kDrawingWithBuffer + "<f4><enter>", {}, {}},
        GoldenRun{"save-as-name", "x" + kDrawing + "aquilt7", {}, {}},
        GoldenRun{"save-as-data", "x" + kDrawing + "aquilt7<enter>", {}, {}},
        GoldenRun{"confirm-quit", "x" + kDrawing + "<esc>", {}, {}},
        GoldenRun{"confirm-new-tile", "x" + kDrawingWithBuffer + "n", {}, {}},
        GoldenRun{"new-tile", "x" + kDrawingWithBuffer + "ny", {}, {}},
        GoldenRun{"credits-ramp", "x<esc>y", creditsMask(), {}},
        GoldenRun{"credits-tile", "x<esc>y", creditsMask(), {{"MINE.tsv", patternTile()}}}),
    [](const auto& test) {
      std::string name = test.param.name;
      for (char& c : name) c = c == '-' ? '_' : c;
      return name;
    });

// L over a changed tile asks what N asks, in the same place, and N's answer erases it the same
// way.
TEST(GoldenScreens, LoadOverAChangedTileAsksAsNewTileDoes) {
  TempFolder folder;
  folder.write("MINE.tsv", patternTile());
  ASSERT_EQ(
      runHeadless(folder.path(), "x" + kDrawingWithBuffer + "l<shot:asks.png>n<shot:declined.png>"),
      0);
  EXPECT_TRUE(matchesGolden("confirm-new-tile", folder / "asks.png", {}));
  TempFolder newTile;
  ASSERT_EQ(runHeadless(newTile.path(), "x" + kDrawingWithBuffer + "nn<shot:declined.png>"), 0);
  EXPECT_EQ(folder.read("declined.png"), newTile.read("declined.png"));
}

// When a screen that no key request sees is kept: the key help shows a description only
// during its fixed pause, the selection frame stands only across a retrace.
enum class Moment { FirstPause, LastRetrace };

// A headless front end that keeps the screen as it stands at the moment.
class MomentCapture : public HeadlessFrontend {
 public:
  MomentCapture(const Screen& screen, Moment moment, std::optional<Screen>& captured)
      : screen_(screen), moment_(moment), captured_(captured) {}

  void pause(double seconds) override {
    if (moment_ == Moment::FirstPause && !captured_) captured_.emplace(screen_);
    HeadlessFrontend::pause(seconds);
  }
  void waitRetrace() override {
    if (moment_ == Moment::LastRetrace) captured_.emplace(screen_);
    HeadlessFrontend::waitRetrace();
  }

 private:
  const Screen& screen_;
  Moment moment_;
  std::optional<Screen>& captured_;
};

// The screen at the moment in a headless run of the script.
std::optional<Screen> screenAt(Moment moment, const TempFolder& folder, std::string_view keys) {
  std::optional<Screen> captured;
  Platform platform(folder.path(), [&](const Screen& screen) {
    return std::make_unique<ScriptedFrontend>(
        std::make_unique<MomentCapture>(screen, moment, captured),
        KeyScript(scriptText(std::string(keys))), screen, folder.path());
  });
  Editor editor(platform);
  try {
    runEditor(editor);
  } catch (const ProgramExit&) {
  }
  return captured;
}

void expectGoldenAt(Moment moment, const std::string& name, const std::string& keys) {
  TempFolder folder;
  const std::optional<Screen> shown = screenAt(moment, folder, keys);
  ASSERT_TRUE(shown.has_value()) << "the moment never came";
  testing::writeBytes(folder / "screen.png", screenPng(*shown));
  EXPECT_TRUE(matchesGolden(name, folder / "screen.png"));
}

// The frame of a selection three cells wide and two high, as it stands during the retrace.
TEST(GoldenSelection, TheDottedFrameOnTheGrid) {
  expectGoldenAt(Moment::LastRetrace, "editor-selection",
                 "x" + kDrawing + "<up><left><f6><right><right><down><idle>");
}

struct KeyHelpRun {
  std::string name;
  std::string key;
};

void PrintTo(const KeyHelpRun& run, std::ostream* out) {
  *out << run.name << ": " << run.key;
}

class GoldenKeyHelp : public ::testing::TestWithParam<KeyHelpRun> {};

// Each description over the editor screen, the prompt erased.
TEST_P(GoldenKeyHelp, MatchesTheGoldenFile) {
  expectGoldenAt(Moment::FirstPause, GetParam().name, "x" + kDrawing + "?" + GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GoldenKeyHelp,
    ::testing::Values(KeyHelpRun{"key-help-space", "<space>"}, KeyHelpRun{"key-help-f", "f"},
                      KeyHelpRun{"key-help-d", "D"}, KeyHelpRun{"key-help-f5", "<f5>"},
                      KeyHelpRun{"key-help-f8", "<f8>"}, KeyHelpRun{"key-help-question-mark", "?"},
                      KeyHelpRun{"key-help-escape", "<esc>"},
                      KeyHelpRun{"key-help-underscore", "_"}, KeyHelpRun{"key-help-unknown", "z"},
                      KeyHelpRun{"key-help-ctrl-z", "<ctrl-z>"},
                      KeyHelpRun{"key-help-ctrl-y", "<ctrl-y>"},
                      KeyHelpRun{"key-help-alt-left", "<alt-left>"},
                      KeyHelpRun{"key-help-alt-i", "<alt-i>"}),
    [](const auto& test) {
      std::string name = test.param.name;
      for (char& c : name) c = c == '-' ? '_' : c;
      return name;
    });

}  // namespace
}  // namespace qw
