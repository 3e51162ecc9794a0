#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/Editor.h"
#include "editor/Quilt.h"
#include "platform/RecoveryHost.h"

namespace qw {

// The unsaved quilt kept against a crash by the tile's record store (only where it keeps
// records), as the run's own record quilt-HASH.recovery, written on the store's side: a header
// line, a "key" line (the quilt file's absolute path, or the folder's with "untitled.quilt" for
// a quilt without a name), the run's owner (pid, host, user, started), each escaped as %XX, and
// then the quilt as its file holds it; records of the first kind, without an owner, are still
// read. Nothing here ends the run: a record that cannot be written or read is said once on
// standard error and passed over.

// What a quilt record holds: the quilt's key, the run that keeps it (none for a record of the
// first kind) and the quilt.
struct QuiltRecord {
  std::string key;
  std::optional<RecordOwner> owner;
  Quilt quilt;
};

// The record's text, of the present kind (an owner of none written as one that says nothing).
std::string quiltRecordText(const QuiltRecord& record);

// The record a text holds, of either kind. Throws CorruptRecord, naming what is wrong, on
// anything else.
QuiltRecord parseQuiltRecord(std::string_view text);

// After the quilt is opened or read from its file: for each record of it whose run is gone,
// asks "RECOVER UNSAVED QUILT (Y/N)"; Y puts the recorded cells in place, unsaved, and the
// run's own record takes the found one's place; N deletes it and goes on to the next.
void offerQuiltRecovery(Editor& editor);

// After each change: the record follows the unsaved quilt, and goes once it has none.
void keepQuiltRecord(Editor& editor);

// The quilt is given up (quit with Y), and its record with it.
void dropQuiltRecord(Editor& editor);

}  // namespace qw
