#pragma once

#include <functional>
#include <string_view>

#include "codecs/GifReader.h"
#include "editor/Editor.h"
#include "platform/Files.h"
#include "platform/Screen.h"

namespace qw {

// I: a 15 x 15 piece of a GIF picture chosen in the file picker becomes the tile. The picture
// is shown in the default palette while the arrow keys move the box over it; Enter takes it.
// Ends on the cleared and redrawn editor screen.
void importGifCommand(Editor& editor);

// Shows the picture: the graphics mode, the palette of the file's colour map, its background
// and its first image. A rejected file instead prints its one-line message (if it has one) at
// the text cursor and leaves the screen otherwise as it was. Returns whether it was drawn; the
// palette is left as the file set it.
bool showGif(Screen& screen, ByteReader& input);

// The same from the file of that name (".gif" added to a name without "."), closed again in
// every case; a missing file raises Failure 53. An empty name is rejected at once, as there is
// no keyboard here to ask for one. `beforeEachRead`, when given, runs before each piece of the
// file is read (what it throws ends the decode).
bool showGifFile(Screen& screen, Files& files, std::string_view name,
                 const std::function<void()>& beforeEachRead = {});

}  // namespace qw
