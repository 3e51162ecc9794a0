#pragma once

#include "editor/Editor.h"

namespace qw {

// Shows "ARE YOU SURE (Y/N)" over the editor screen and reads keys into LastKey, upper-cased,
// until it is "Y" or "N". Returns true for "Y".
bool awaitConfirmation(Editor& editor);

}  // namespace qw
