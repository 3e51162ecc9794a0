/*
 * Turns the editor's state, and an open quilt if there is one, into the text of one JSON object. A
 * JsonObject collects everything in a single string: a member's name goes through key(), which
 * also places the comma, its value through appendNumber() or appendString(), and finish() adds the
 * closing brace. Members appear in the order of the calls in stateToJson, so moving a call moves
 * the member in the output.
 */
#include "editor/StateJson.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace qw {
namespace {

// Nothing checks for a name used twice, so the caller must give each member a name of its own.
class JsonObject {
 public:
  void number(std::string_view name, double value) {
    key(name);
    appendNumber(value);
  }
  void text(std::string_view name, std::string_view value) {
    key(name);
    appendString(value);
  }
  void grid(std::string_view name, const TileGrid& grid) {
    key(name);
    json_ += '[';
    for (int y = 0; y < TileGrid::kSize; ++y) {
      if (y > 0) json_ += ',';
      json_ += '[';
      for (int x = 0; x < TileGrid::kSize; ++x) {
        if (x > 0) json_ += ',';
        appendNumber(grid(x, y));
      }
      json_ += ']';
    }
    json_ += ']';
  }
  void clipboard(std::string_view name, const ClipboardGrid& clipboard) {
    key(name);
    json_ += '[';
    // lastRow() and lastColumn() are indices that still belong to the clipboard, hence <= here and
    // below; a last row of -1 would give an empty array.
    for (int j = 0; j <= clipboard.lastRow(); ++j) {
      if (j > 0) json_ += ',';
      json_ += '[';
      for (int i = 0; i <= clipboard.lastColumn(); ++i) {
        if (i > 0) json_ += ',';
        appendNumber(clipboard(i, j));
      }
      json_ += ']';
    }
    json_ += ']';
  }
  // The quilt as an object of its own: cells as [X, Y, "NAME", TURNS, MIRRORED].
  void quilt(std::string_view name, const QuiltSession& session) {
    key(name);
    const Quilt& quilt = session.quilt;
    // The inner names and commas are written out here because key() looks at the length of the
    // whole text and would put a comma before the first inner member.
    json_ += "{\"File\": ";
    appendString(session.fileName);
    json_ += ", \"Width\": " + std::to_string(quilt.width());
    json_ += ", \"Height\": " + std::to_string(quilt.height());
    json_ += ", \"CursorX\": " + std::to_string(session.cursorX);
    json_ += ", \"CursorY\": " + std::to_string(session.cursorY);
    json_ += ", \"Current\": ";
    appendString(session.current.tile);
    json_ += ", \"Unsaved\": ";
    json_ += session.hasUnsavedChanges() ? "true" : "false";
    json_ += ", \"Cells\": [";
    bool first = true;
    for (int y = 0; y < quilt.height(); ++y) {
      for (int x = 0; x < quilt.width(); ++x) {
        const QuiltCell& cell = quilt.cell(x, y);
        // Empty cells are left out, so each entry carries its own X and Y and the first one
        // written need not be cell 0, 0; `first` therefore decides the comma.
        if (cell.empty()) continue;
        json_ += first ? "\n    [" : ",\n    [";
        first = false;
        json_ += std::to_string(x) + ", " + std::to_string(y) + ", ";
        appendString(cell.tile);
        json_ += ", " + std::to_string(cell.placement.turns);
        json_ += cell.placement.mirrored ? ", true]" : ", false]";
      }
    }
    json_ += "]}";
  }
  std::string finish() { return json_ + "}\n"; }

 private:
  void key(std::string_view name) {
    // A length of 1 means that only the opening brace is there, so the first member gets no comma
    // before it.
    json_ += json_.size() == 1 ? "\n  " : ",\n  ";
    appendString(name);
    json_ += ": ";
  }

  // Whole numbers without a fraction; anything else as the shortest decimal that reads back.
  void appendNumber(double value) {
    char digits[32];
    // JSON has no spelling for NaN or infinity, which printf would write as nan or inf.
    if (!std::isfinite(value)) {
      json_ += "null";
      return;
    }
    // The bound keeps the %.0f form to 15 digits and a sign, well inside the buffer. Nine
    // significant digits are enough to tell any two floats apart: 0.5 gives 0.5, and 0.1f gives
    // 0.100000001.
    const bool whole = value == std::trunc(value) && std::fabs(value) < 1e15;
    std::snprintf(digits, sizeof digits, whole ? "%.0f" : "%.9g", value);
    json_ += digits;
  }

  // Bytes, not UTF-8: every control byte and every byte from 127 on as \u00XX.
  void appendString(std::string_view text) {
    json_ += '"';
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 32 || byte >= 127) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04X", byte);
        json_ += escape;
      } else if (c == '"' || c == '\\') {
        json_ += '\\';
        json_ += c;
      } else {
        json_ += c;
      }
    }
    json_ += '"';
  }

  std::string json_ = "{";
};

}  // namespace

std::string stateToJson(const EditorState& state) {
  return stateToJson(state, nullptr);
}

std::string stateToJson(const EditorState& state, const QuiltSession* quilt) {
  JsonObject json;
  json.number("CurX", state.CurX);
  json.number("CurY", state.CurY);
  json.number("CurScreenX", state.CurScreenX);
  json.number("CurScreenY", state.CurScreenY);
  json.number("CurCol", state.CurCol);
  json.number("BackgroundCol", state.BackgroundCol);
  json.number("TraceOn", state.TraceOn);
  json.text("FileName", state.FileName);
  json.number("PickerX", state.PickerX);
  json.number("PickerY", state.PickerY);
  json.number("GifFailed", state.GifFailed);
  json.number("ImportX", state.ImportX);
  json.number("ImportY", state.ImportY);
  json.text("CommandLine", state.CommandLine);
  json.number("ClipW", state.ClipW);
  json.number("ClipH", state.ClipH);
  json.number("PasteMode", state.PasteMode);
  json.number("PasteBackCol", state.PasteBackCol);
  json.number("CutMode", state.CutMode);
  json.text("LastKey", state.LastKey);
  json.text("PrevKey", state.PrevKey);
  json.grid("Tile", state.Tile);
  json.grid("ScratchTile", state.ScratchTile);
  json.grid("BufferTile", state.BufferTile);
  json.grid("AutoUndoTile", state.AutoUndoTile);
  json.clipboard("Clipboard", state.Clipboard);
  // Without a quilt the member is missing altogether rather than null.
  if (quilt) json.quilt("Quilt", *quilt);
  return json.finish();
}

}  // namespace qw
