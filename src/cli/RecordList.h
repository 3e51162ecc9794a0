#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "editor/RecoveryStore.h"

namespace qw {

// --recover: every record of an unsaved tile, one a line, numbered from 1 oldest first (a new
// record never changes an older one's number): the time of its last change, its folder and its
// name, and whether its folder is gone or its run still goes.
void listRecords(RecoveryStore& store, std::ostream& out);

// --recover N: the Nth record of that list; none, with a line on `errors`, when there is no such
// record or its run still goes on this host (a record of another host's run is the user's call).
std::optional<FoundRecord> chooseRecord(RecoveryStore& store, int number, std::ostream& errors);

// The folder the chosen record's tile is in, when it is still there.
std::optional<std::filesystem::path> recordFolder(const FoundRecord& found);

}  // namespace qw
