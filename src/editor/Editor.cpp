#include "editor/Editor.h"

#include "platform/Numbers.h"

namespace qw {

float& Editor::currentCell() {
  return state.Tile(toInt(state.CurX) - 1, toInt(state.CurY) - 1);
}

}  // namespace qw
