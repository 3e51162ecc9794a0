#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/Editor.h"

namespace qw {

// What a screen reader needs to tell of the editor: the state a key can change and the texts
// the screen shows in its text cells, row by row.
struct SpokenState {
  float CurX = 1;
  float CurY = 1;
  float cellColour = 0;
  float CurCol = 0;
  float BackgroundCol = 0;
  float TraceOn = 0;
  std::string FileName;
  std::string fileName;  // the file S writes, without its folder
  TileGrid Tile;
  bool unsaved = false;
  bool textMode = false;
  std::vector<std::string> textRows;
  // The texts of the stroke font still shown, each with its place.
  struct PlacedText {
    int x = 0;
    int y = 0;
    std::string words;
    bool operator==(const PlacedText&) const = default;
  };
  std::vector<PlacedText> strokeTexts;
  // The picture but for the key readout, which shows every new key.
  std::uint64_t pictureHash = 0;
};

SpokenState spokenStateOf(Editor& editor);

// The words for what a key did, from the state before and after it: the command and the screen
// it opened, every text that appeared, how many cells changed, where the cursor went and the
// colours; empty when the key changed nothing that shows. `key` is LastKey's form of the key,
// empty for the pointer.
std::string announcement(const SpokenState& before, const SpokenState& after, std::string_view key);

}  // namespace qw
