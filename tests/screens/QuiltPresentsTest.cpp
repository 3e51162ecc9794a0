// A key in the quilt puts one picture on the display, holding its whole change, as the editor's
// keys do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/TileFile.h"
#include "screens/QuiltScreen.h"
#include "support/EditorHarness.h"
#include "support/PresentingFrontend.h"

namespace qw {
namespace {

using testing::EditorHarness;
using testing::PresentingFrontend;
using testing::QueuedFrontend;

TEST(QuiltPresents, EachKeyIsOnePictureWithItsWholeChange) {
  EditorHarness harness("A", [](const Screen& screen) -> std::unique_ptr<QueuedFrontend> {
    return std::make_unique<PresentingFrontend>(screen);
  });
  auto& frontend = static_cast<PresentingFrontend&>(*harness.frontend);
  TileGrid tile;
  tile.fill(40);
  tile(0, 0) = 9;  // so that every flip and turn shows
  harness.folder.write("A.tsv", tileFileText(tile));
  harness.start();
  const std::vector<std::string> keys = {
      keys::kRight, keys::kDown, keys::kLeft, keys::kUp, " ",
      "<",          ",",         ">",         keys::kF4, keys::kRight,
      keys::kDown,  keys::kF4,   keys::kLeft, keys::kUp, std::string(1, keys::kBackspace)};
  for (const std::string& key : keys) harness.queue({key});
  harness.queue({std::string(1, keys::kEscape)});
  frontend.keysTaken.clear();
  harness.press(keys::kQuilt);
  ASSERT_EQ(frontend.keysTaken.size(), keys.size() + 1);
  // The first key's picture is the quilt's; each after it counts the key before.
  for (std::size_t i = 1; i < frontend.keysTaken.size(); ++i) {
    const PresentingFrontend::KeyTaken& taken = frontend.keysTaken[i];
    EXPECT_EQ(taken.presentsBefore, 1) << "after key " << i - 1;
    EXPECT_TRUE(taken.screenAsPresented) << "after key " << i - 1;
  }
}

}  // namespace
}  // namespace qw
