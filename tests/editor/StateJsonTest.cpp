/*
 * Checks the JSON text that stateToJson makes of an editor state by searching it for exact pieces.
 * Grids are lists of rows, so cell (x, y) stands at place x of inner list y.
 */
#include <gtest/gtest.h>

#include "editor/StateJson.h"

namespace qw {
namespace {

TEST(StateJson, NamesEveryFieldAndWritesGridsRowByRow) {
  EditorState state;
  // One cell off each axis: (2,0) must be third in the first row, (0,1) first in the second.
  state.Tile(2, 0) = 7;
  state.Tile(0, 1) = 9;
  state.FileName = "SKY";
  const std::string json = stateToJson(state);
  for (const char* name :
       {"CurX",         "CurY",        "CurScreenX", "CurScreenY", "CurCol",      "BackgroundCol",
        "TraceOn",      "FileName",    "PickerX",    "PickerY",    "GifFailed",   "ImportX",
        "ImportY",      "CommandLine", "ClipW",      "ClipH",      "PasteMode",   "PasteBackCol",
        "CutMode",      "LastKey",     "PrevKey",    "Tile",       "ScratchTile", "BufferTile",
        "AutoUndoTile", "Clipboard"}) {
    EXPECT_NE(json.find("\"" + std::string(name) + "\": "), std::string::npos) << name;
  }
  EXPECT_NE(json.find("\"Tile\": [[0,0,7,0,0,0,0,0,0,0,0,0,0,0,0],[9,0,"), std::string::npos);
  EXPECT_NE(json.find("\"CurScreenX\": 85,"), std::string::npos);
  EXPECT_NE(json.find("\"FileName\": \"SKY\""), std::string::npos);
  EXPECT_NE(json.find("\"Clipboard\": [[0]]"), std::string::npos);
}

TEST(StateJson, EscapesControlAndHighBytes) {
  EditorState state;
  // Built from a character list, because a plain literal would end at the NUL.
  state.LastKey = std::string{'\0', 'H'};
  state.PrevKey = "\xDB\"\\";
  const std::string json = stateToJson(state);
  EXPECT_NE(json.find("\"LastKey\": \"\\u0000H\""), std::string::npos);
  EXPECT_NE(json.find("\"PrevKey\": \"\\u00DB\\\"\\\\\""), std::string::npos);
}

TEST(StateJson, ClipboardIsRowsOfColumns) {
  EditorState state;
  // The arguments are the highest indices, not sizes: (2, 1) gives three columns and two rows.
  state.Clipboard = ClipboardGrid(2, 1);
  state.Clipboard(2, 0) = 5;
  state.Clipboard(0, 1) = 6;
  EXPECT_NE(stateToJson(state).find("\"Clipboard\": [[0,0,5],[6,0,0]]"), std::string::npos);
}

}  // namespace
}  // namespace qw
