#include "app/KeyAnnouncer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AnnouncingFrontend.h"
#include "app/MainLoop.h"
#include "support/EditorHarness.h"

namespace qw {
namespace {

using testing::QueuedFrontend;
using testing::TempFolder;

// The editor's main loop in front of an announcing front end: each key, then a pass without
// one, at whose key request the key's words come.
struct AnnouncedEditor {
  TempFolder folder;
  QueuedFrontend* keys = nullptr;
  std::vector<std::string> told;
  Platform platform;
  Editor editor;

  AnnouncedEditor()
      : platform(folder.path(),
                 [this](const Screen&) {
                   auto queued = std::make_unique<QueuedFrontend>();
                   keys = queued.get();
                   return std::make_unique<AnnouncingFrontend>(
                       std::move(queued), [this](const std::string& words) { told.push_back(words); });
                 },
                 {}),
        editor(platform) {
    static_cast<AnnouncingFrontend&>(platform.frontend()).follow(editor);
    keys->keys.push_back(" ");  // past the splash screen
    startEditor(editor);
    EXPECT_EQ(press({}), std::vector<std::string>{"editor screen"});
  }

  // What one key (and the keys its screen then reads) was told as.
  std::vector<std::string> press(std::initializer_list<std::string> pressed) {
    told.clear();
    keys->keys.insert(keys->keys.end(), pressed);
    keys->keys.push_back("");
    while (!keys->keys.empty()) runMainLoopPass(editor, nullptr);
    return told;
  }
};

TEST(KeyAnnouncer, TellsWhatEachKeyOfASessionDid) {
  AnnouncedEditor session;
  const std::string right = std::string("\0M", 2);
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
      {{"d"}, {}},  // the drawing colour was the cell's already
      {{"t"}, {"trace, trace on"}},  // painting in colour 0 over 0
      {{"t"}, {"trace, trace off"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.keys.begin());
    EXPECT_EQ(session.press(c.keys), c.words);
  }
}

}  // namespace
}  // namespace qw
