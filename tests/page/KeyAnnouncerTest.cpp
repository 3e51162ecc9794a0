#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MainLoop.h"
#include "app/WindowSession.h"
#include "page/AnnouncingFrontend.h"
#include "page/KeyAnnouncer.h"
#include "support/EditorHarness.h"

namespace qw {
namespace {

using testing::QueuedFrontend;
using testing::TempFolder;

// The editor screen as it shows with the start values, told whole.
const std::string kEditorAtStart =
    "editor screen, drawing colour 15, background colour 21, cell 1 1, colour 0";

// The editor's main loop in front of an announcing front end: each key, then a pass without
// one, at whose key request the key's words come.
struct AnnouncedEditor {
  TempFolder folder;
  QueuedFrontend* keys = nullptr;
  std::vector<std::string> told;
  Platform platform;
  Editor editor;
  std::optional<WindowSession> session;  // the main loop's, made at the first key

  AnnouncedEditor()
      : platform(folder.path(),
                 [this](const Screen&) {
                   auto queued = std::make_unique<QueuedFrontend>();
                   keys = queued.get();
                   return std::make_unique<AnnouncingFrontend>(
                       std::move(queued),
                       [this](const std::string& words) { told.push_back(words); });
                 },
                 {}),
        editor(platform) {
    for (const char* name : {"ALPHA.tsv", "BETA.tsv"}) {
      std::ofstream tile(folder.path() / name, std::ios::binary);
      for (int row = 0; row < TileGrid::kSize; ++row) tile << "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
    }
    static_cast<AnnouncingFrontend&>(platform.frontend()).follow(editor);
    keys->keys.push_back(" ");  // past the splash screen
    startEditor(editor);
    EXPECT_EQ(press({}), std::vector<std::string>{kEditorAtStart});
  }

  // What one key (and the keys its screen then reads) was told as.
  std::vector<std::string> press(std::initializer_list<std::string> pressed) {
    told.clear();
    keys->keys.insert(keys->keys.end(), pressed);
    keys->keys.push_back("");
    if (!session) session.emplace(editor);
    while (!keys->keys.empty()) runMainLoopPass(editor, *session);
    return told;
  }
};

TEST(KeyAnnouncer, TellsWhatEachKeyOfASessionDid) {
  AnnouncedEditor session;
  const std::string right = std::string("\0M", 2);
  const std::string down = std::string("\0P", 2);
  const std::string f8 = std::string("\0B", 2);
  struct Case {
    std::initializer_list<std::string> keys;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {{right}, {"cursor right, cell 2 1, colour 0"}},
      {{" "}, {"set pixel, 1 cell changed, cell 2 1, colour 15"}},
      {{"<"}, {"flip X, 2 cells changed, cell 2 1, colour 0"}},
      {{"9"}, {}},  // no command: nothing shows a change
      {{"d"}, {"eyedropper, drawing colour 0"}},
      {{"d"}, {}},                   // the drawing colour was the cell's already
      {{"t"}, {"trace, trace on"}},  // painting in colour 0 over 0
      {{"t"}, {"trace, trace off"}},
      {{"a", "C", "A", "V", "E", "\r", "n"},
       {"save as, Enter file name:", "C_", "CA_", "CAV_", "CAVE_", "As DATA statements?",
        "editor screen, saved CAVE.tsv, tile CAVE, drawing colour 0, background colour 21, cell 2 "
        "1, colour 0"}},
      {{"+"}, {"cell up, 1 cell changed, cell 2 1, colour 1"}},
      {{"s"}, {"save, saved CAVE.tsv"}},
      {{"n", "y"},
       {"new tile, ARE YOU SURE (Y/N)",
        "tile UNTITLED, 2 cells changed, drawing colour 15, cell 1 1, colour 0"}},
      {{"\x1b", "n"}, {"quit, ARE YOU SURE (Y/N)", "editor screen"}},
      // The picker tells the names, then only the one that comes between its marks.
      {{"l", down, "\x1b"},
       {"load, LOAD FILE:?, ALPHA.tsv (chosen), BETA.tsv, CAVE.tsv", "BETA.tsv (chosen)",
        kEditorAtStart}},
      {{"\t", right, "\r"},
       {"colour picker, colour 0", "colour 1", "editor screen, drawing colour 1"}},
      {{f8, "\x1b"},
       {"options, The Ardle Quiltwork editor, OPTIONS:, F6 : COPY, PASTE : all, PASTE BACK: 0",
        "editor screen, drawing colour 1, background colour 21, cell 1 1, colour 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.keys.begin());
    EXPECT_EQ(session.press(c.keys), c.words);
  }
}

// A file that fails is reported on the text screen, and the editor goes on.
TEST(KeyAnnouncer, TellsTheLinesOfAFailureReport) {
  AnnouncedEditor session;
  std::ofstream(session.folder.path() / "BROKEN.tsv", std::ios::binary) << "1,2,3\r\n";
  const std::string down = std::string("\0P", 2);
  const std::vector<std::string> told = session.press({"l", down, down, "\r", " "});
  const std::vector<std::string> expected = {
      "load, LOAD FILE:?, ALPHA.tsv (chosen), BETA.tsv, BROKEN.tsv", "BETA.tsv (chosen)",
      "BROKEN.tsv (chosen)", "QBasic error code 62, Input past end of file", kEditorAtStart};
  EXPECT_EQ(told, expected);
}

// A front end inside that notes each poll, which shows the screen, among the words told.
struct PollNotingFrontend : QueuedFrontend {
  std::vector<std::string>* events = nullptr;
  std::string pollKey() override {
    events->push_back("poll");
    return QueuedFrontend::pollKey();
  }
};

// The first screen's words take longer to make than its frame: they come once a poll has
// shown it, and they are still its words.
TEST(KeyAnnouncer, TellsTheFirstScreenOnceAPollHasShownIt) {
  TempFolder folder;
  std::vector<std::string> events;
  Platform platform(folder.path(),
                    [&events](const Screen&) {
                      auto noting = std::make_unique<PollNotingFrontend>();
                      noting->events = &events;
                      noting->keys.push_back(" ");  // past the splash screen
                      return std::make_unique<AnnouncingFrontend>(
                          std::move(noting),
                          [&events](const std::string& words) { events.push_back(words); });
                    },
                    {});
  Editor editor(platform);
  static_cast<AnnouncingFrontend&>(platform.frontend()).follow(editor);
  startEditor(editor);
  ASSERT_GE(events.size(), 2U);
  EXPECT_EQ(events[0], "poll");
  EXPECT_EQ(
      events[1],
      "Quiltworks, from, productions, Creates the tiles used with CAVE SIM, Press F1 for help "
      "or F8 for Options");
}

}  // namespace
}  // namespace qw
