#pragma once

#include <string>

#include "editor/EditorState.h"

namespace qw {

// The state as one JSON object whose members carry the field names, grids as rows of numbers.
std::string stateToJson(const EditorState& state);

}  // namespace qw
