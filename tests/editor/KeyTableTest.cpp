#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/KeyTable.h"

namespace qw {
namespace {

// The order of the rows is the order of the key reference in the README; each key runs one
// command only, so no two rows may share a key.
TEST(KeyTable, ListsEveryCommandOnceUnderItsOwnKey) {
  const std::vector<std::string_view> expected = {
      "cursorUp",       "cursorDown",         "cursorLeft",
      "cursorRight",    "setPixel",           "chooseColour",
      "replaceColour",  "clearPixel",         "saveCommand",
      "saveAsDialog",   "loadCommand",        "flipTileX",
      "flipTileY",      "rotateTile",         "confirmQuit",
      "confirmNewTile", "eyedropper",         "toggleTrace",
      "noiseHighlight", "paletteUpHighlight", "paletteDownHighlight",
      "bufferTile",     "unbufferTile",       "showHelpPages",
      "showKeyHelp",    "noiseAll",           "paletteUpAll",
      "paletteDownAll", "paletteUpCell",      "paletteDownCell",
      "staggerFill",    "bossMessage",        "importGifCommand",
      "testTile",       "autoUndo",           "copyCut",
      "pasteClipboard", "showOptions",        "updateScreen",
      "scrollTileDown", "scrollTileRight"};
  const auto table = keyTable();
  ASSERT_EQ(table.size(), expected.size());
  std::set<std::string> keys;
  for (std::size_t row = 0; row < table.size(); ++row) {
    EXPECT_EQ(table[row].name, expected[row]) << "row " << row + 1;
    EXPECT_TRUE(keys.insert(table[row].key).second) << table[row].name << " shares its key";
  }
}

}  // namespace
}  // namespace qw
