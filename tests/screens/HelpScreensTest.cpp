/*
 * Checks which keys turn the help pages and what the key help shows for a key. A page is examined
 * by letting the queued keys run out, which throws ProgramExit and leaves the waiting page on the
 * screen. A key's description stands only during a pause, so a special front end copies the screen
 * at that moment. Pictures are compared with each other here, not with stored files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/KeyTable.h"
#include "editor/EditorScreen.h"
#include "screens/HelpScreens.h"
#include "support/EditorHarness.h"
#include "support/ScreenChecks.h"

namespace qw {
namespace {

using testing::EditorHarness;

// Copies the pixels, so the result stays as it was when the screen is drawn on later.
std::vector<std::uint8_t> pixelsOf(const Screen& screen) {
  return {screen.pixels().begin(), screen.pixels().end()};
}

// Keys run out while the page after them waits: the screen then shows that page.
std::vector<std::uint8_t> pageAfterKeys(const std::vector<std::string>& keys) {
  // The number of keys decides the page: none leaves the first, two leave the third.
  EditorHarness harness;
  for (const auto& key : keys) harness.queue({key});
  EXPECT_THROW(showHelpPages(harness.editor), ProgramExit);
  return pixelsOf(harness.screen());
}

// What each page shows is in the golden files; here, which keys turn them.
TEST(HelpPages, AnyKeyTurnsToTheNextPage) {
  const auto first = pageAfterKeys({});
  const auto second = pageAfterKeys({"\r"});
  const auto third = pageAfterKeys({"x", " "});
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  EXPECT_NE(first, third);
  // A different single key gives the same second page, so the count matters and not the key.
  EXPECT_EQ(pageAfterKeys({"q"}), second);
}

TEST(HelpPages, AnExtendedKeyTurnsTwoPages) {
  // An extended key is two characters, a zero and a scan code, and the pages read one character at
  // a time.
  EXPECT_EQ(pageAfterKeys({keys::kDown}), pageAfterKeys({"a", "b"}));
}

TEST(HelpPages, AnExtendedKeyOnTheSecondPageClosesThem) {
  EditorHarness harness;
  // "a" leads to page two, the zero of F2 to page three, and its scan code closes that.
  harness.queue({"a", keys::kF2});
  showHelpPages(harness.editor);
  EXPECT_EQ(testing::countPixels(harness.screen(), 0, 0, 319, 199, 0), 320 * 200);
  EXPECT_TRUE(harness.frontend->keys.empty());
}

TEST(HelpPages, TheThirdPagesKeyReturnsWithAClearScreenAndLeavesTheScanCodeUnread) {
  EditorHarness harness;
  harness.queue({"a", "b", keys::kF1});
  showHelpPages(harness.editor);
  EXPECT_EQ(testing::countPixels(harness.screen(), 0, 0, 319, 199, 0), 320 * 200);
  // The zero of F1 closed the third page; its scan code, 59 or ';', is still there for the next
  // read.
  EXPECT_EQ(harness.platform.readKeyChar(), ';');
}

TEST(HelpPages, F1InTheEditorShowsThePagesAndRedrawsTheEditor) {
  EditorHarness harness;
  redrawEditor(harness.editor);
  const auto editorScreen = pixelsOf(harness.screen());
  // One key for each of the three pages, queued first because F1 runs through them before press
  // returns.
  harness.queue({"1", "2", "3"});
  harness.press(keys::kF1);
  EXPECT_EQ(pixelsOf(harness.screen()), editorScreen);
  EXPECT_TRUE(harness.frontend->keys.empty());
}

// Keeps the screen as it stands at each pause, when the key's description is shown.
struct PauseSnapshots : testing::QueuedFrontend {
  const Screen* screen = nullptr;
  std::vector<std::vector<std::uint8_t>> shown;
  // The copy is taken before the base class handles the pause, while the description is still up.
  void pause(double seconds) override {
    shown.push_back(pixelsOf(*screen));
    QueuedFrontend::pause(seconds);
  }
};

// The order of the members matters. The platform's factory assigns frontend, so frontend is
// declared first; declared after platform, its null initialiser would wipe a pointer set during
// the platform's construction. The platform owns the front end, and the factory captures this, so
// the object must stay where it was built.
struct SnapshotEditor {
  testing::TempFolder folder;
  PauseSnapshots* frontend = nullptr;
  Platform platform{folder.path(), [this](const Screen& screen) {
                      auto made = std::make_unique<PauseSnapshots>();
                      made->screen = &screen;
                      frontend = made.get();
                      return made;
                    }};
  Editor editor{platform};
};

// The screen at the pause after one key, and the time the pause took.
std::pair<std::vector<std::uint8_t>, double> descriptionOf(const std::string& key) {
  SnapshotEditor run;
  redrawEditor(run.editor);
  // F1 ends the key help, so exactly one key is explained.
  run.frontend->keys = {key, keys::kF1};
  showKeyHelp(run.editor, keyHelpOf);
  EXPECT_EQ(run.frontend->shown.size(), 1u) << "one pause for one key";
  // EXPECT_EQ does not stop the function, so an empty list must be caught before its first element
  // is read.
  if (run.frontend->shown.empty()) return {};
  return {run.frontend->shown[0], run.frontend->clock};
}

// The descriptions themselves are in the golden files.
TEST(KeyHelp, TheDescriptionIsShownLongEnoughToBeRead) {
  EXPECT_GE(descriptionOf("s").second, 1.0);
}

TEST(KeyHelp, KeysWithoutADescriptionShareOneText) {
  const auto none = descriptionOf("z").first;
  EXPECT_EQ(descriptionOf(std::string{'\0', 'D'}).first, none);  // F10
  EXPECT_EQ(descriptionOf("\x01").first, none);
  // Guards against the comparisons above passing merely because one text is shown for every key.
  EXPECT_NE(descriptionOf("s").first, none);
}

TEST(KeyHelp, EachShiftHasItsOwnDescription) {
  // Starting with the shared text of "z" makes an insert fail both when an Alt key has no
  // description of its own and when two of them look alike.
  std::set<std::vector<std::uint8_t>> shown = {descriptionOf("z").first};
  for (const std::string& key : {keys::kAltLeft, keys::kAltRight, keys::kAltUp, keys::kAltDown})
    EXPECT_TRUE(shown.insert(descriptionOf(key).first).second) << "Alt with " << int(key[1]);
}

TEST(KeyHelp, ALowerCaseLetterExplainsLikeItsCapital) {
  EXPECT_EQ(descriptionOf("w").first, descriptionOf("W").first);
}

TEST(KeyHelp, F1FirstEndsAtOnceWithoutAPauseAndRestoresTheEditor) {
  SnapshotEditor run;
  // A changed cell makes the picture differ from that of an untouched tile, so restoring has
  // something to prove.
  run.editor.state.Tile(3, 3) = 40;
  redrawEditor(run.editor);
  const auto editorScreen = pixelsOf(run.platform.screen);
  // The empty strings are requests that find no key; the help must go on waiting without
  // explaining anything.
  run.frontend->keys = {"", "", keys::kF1};
  showKeyHelp(run.editor, keyHelpOf);
  EXPECT_TRUE(run.frontend->shown.empty());
  EXPECT_EQ(pixelsOf(run.platform.screen), editorScreen);
}

TEST(KeyHelp, KeysOnlyExplainAndChangeNothing) {
  EditorHarness harness;
  harness.state().FileName = "KEEP";
  // In the editor these keys would save, ask to quit and ask for a new tile; here they may only be
  // explained.
  harness.queue({"s", "\x1B", "n", keys::kF1});
  harness.press("?");
  EXPECT_EQ(harness.state().FileName, "KEEP");
  EXPECT_TRUE(std::filesystem::is_empty(harness.folder.path()));
  EXPECT_TRUE(harness.frontend->keys.empty());
}

}  // namespace
}  // namespace qw
