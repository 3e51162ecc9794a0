/*
 * Undo and redo for the tile: the editor's present point goes into the history, and the point that
 * comes back, if there is one, is put into the editor.
 */
#include "editor/HistoryCommands.h"

#include "editor/Keys.h"

namespace qw {

void undoChange(Editor& editor) {
  if (const auto point = editor.history.undo(editor.historyPoint())) editor.returnTo(*point);
}

void redoChange(Editor& editor) {
  if (const auto point = editor.history.redo(editor.historyPoint())) editor.returnTo(*point);
}

bool walksHistory(std::string_view key) {
  return key == keys::kUndo || key == keys::kRedo;
}

}  // namespace qw
