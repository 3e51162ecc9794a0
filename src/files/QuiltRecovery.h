#pragma once

#include "editor/Editor.h"

namespace qw {

// The unsaved quilt kept against a crash, beside the tile's records (only where they are kept)
// in a file of its own, quilt-HASH.recovery: a header line, a "key" line (the quilt file's
// absolute path, or the folder's with "untitled.quilt" for a quilt without a name, escaped as
// %XX) and then the quilt as its file holds it. Nothing here ends the run: a record that cannot
// be written or read is said once on standard error and passed over.

// After the quilt is opened or read from its file: when a record of it is kept, asks
// "RECOVER UNSAVED QUILT (Y/N)"; Y puts the recorded cells in place, unsaved, N deletes it.
void offerQuiltRecovery(Editor& editor);

// After each change: the record follows the unsaved quilt, and goes once it has none.
void keepQuiltRecord(Editor& editor);

// The quilt is given up (quit with Y), and its record with it.
void dropQuiltRecord(Editor& editor);

}  // namespace qw
