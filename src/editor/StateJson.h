#pragma once

#include <string>

#include "editor/EditorState.h"
#include "editor/QuiltSession.h"

namespace qw {

// The state as one JSON object whose members carry the field names, grids as rows of numbers.
std::string stateToJson(const EditorState& state);
// The same with a member "Quilt" after the others once a quilt is open: its file, size, cursor,
// the tile SPACE puts and every cell that is not empty.
std::string stateToJson(const EditorState& state, const QuiltSession* quilt);

}  // namespace qw
