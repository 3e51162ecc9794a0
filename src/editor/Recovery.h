#pragma once

#include "editor/Editor.h"

namespace qw {

// Start-up, once the editor screen shows: when the store holds a record of this tile (or of an
// untitled tile of this folder), asks "RECOVER UNSAVED CHANGES (Y/N)" where the other Y/N
// questions stand. Y puts the recorded tile, name and folder in place, unsaved; N deletes the
// record. Nothing happens without recovery or a record.
void offerRecovery(Editor& editor);

// After each pass of the main loop: the record follows the unsaved tile, its name and folder, and
// is removed once the tile has no unsaved changes (a save, a load, a new tile).
void keepRecoveryRecord(Editor& editor);

// The tile is given up (quit with Y), and its record with it.
void dropRecoveryRecord(Editor& editor);

}  // namespace qw
