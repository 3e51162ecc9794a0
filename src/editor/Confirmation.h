#pragma once

#include <string_view>

#include "editor/Editor.h"

namespace qw {

// Shows the question over the editor screen and reads keys into LastKey, upper-cased, until it
// is "Y" or "N". Returns true for "Y".
bool awaitConfirmation(Editor& editor, std::string_view question = "ARE YOU SURE (Y/N)");

}  // namespace qw
