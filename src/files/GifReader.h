#pragma once

#include <string_view>

#include "platform/Files.h"
#include "platform/Screen.h"

namespace qw {

// Reads a GIF87a picture and draws its first image straight onto the graphics screen, after
// programming the palette from the global colour map and filling the screen with the
// background colour. A name without "." gets ".gif"; an empty name is rejected at once, as
// there is no keyboard here to ask for one.
//
// Returns false when the file is rejected: a one-line message is printed at the text cursor of
// the screen as it was, and nothing else on the screen changes. A code stream that is corrupt
// or ends early is not a rejection: what was drawn so far stays. The palette is left as the
// file set it. The file is closed in every case; a missing file raises Failure 53.
bool readGif(Screen& screen, Files& files, std::string_view name);

}  // namespace qw
