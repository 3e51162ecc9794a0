#pragma once

#include <string>

#include "editor/Editor.h"

namespace qw {

// E on the quilt screen: the quilt's exports (quiltScreenExports) written together beside its
// file, the quilt as it is now and its tiles as their files are; a quilt without a file is first
// named and saved as A does. Written at once, on the key, as S writes a tile. The line the
// status shows: what was written, or why nothing was (also on standard error for a failure).
std::string exportQuiltCommand(Editor& editor);

}  // namespace qw
