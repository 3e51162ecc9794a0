#pragma once

#include <string_view>
#include <vector>

#include "editor/Editor.h"

namespace qw {

// Start-up, before the named tile is read: the records that may be offered for it when its file
// is missing (a tile named by I, Alt+I or A's DATA lines, or a file gone after a crash). With
// any, the start offers them instead of failing at once.
std::vector<FoundRecord> recordsOfMissingTile(Editor& editor, std::string_view typedPath);

// Start-up, once the editor screen shows: the record chosen to open comes back at once; else
// each record of a run that is gone is offered, one question at a time, for the tile started
// with (the given records of its missing file, or those of its file) or, when the start named
// no tile, for any tile of this folder. A lone record of the tile asks "RECOVER UNSAVED CHANGES
// (Y/N)"; others name their tile and time. Y puts the record's tile, name and file in place,
// unsaved, with the file's stamp as the record's run last saw it; N deletes the record. A live
// run's records are never asked about. Returns whether a record was put in place.
bool offerRecovery(Editor& editor, const std::vector<FoundRecord>& missingTileRecords = {});

// L, once a tile is loaded: the records of that tile are offered as at the start.
void offerRecoveryOfLoadedTile(Editor& editor);

// After each pass of the main loop: the run's record follows the unsaved tile, its name and
// folder, and is dropped once the tile has no unsaved changes (a save, a load, a new tile).
void keepRecoveryRecord(Editor& editor);

// The tile is given up (quit with Y), and its record with it.
void dropRecoveryRecord(Editor& editor);

// Whether two record keys name one tile: the same folder, and file names that differ at most in
// case (the editor finds files without case).
bool sameTileKey(std::string_view a, std::string_view b);

}  // namespace qw
