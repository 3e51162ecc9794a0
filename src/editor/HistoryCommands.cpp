#include "editor/HistoryCommands.h"

namespace qw {

void undoChange(Editor& editor) {
  if (const auto point = editor.history.undo(editor.historyPoint())) editor.returnTo(*point);
}

void redoChange(Editor& editor) {
  if (const auto point = editor.history.redo(editor.historyPoint())) editor.returnTo(*point);
}

}  // namespace qw
