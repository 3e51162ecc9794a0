#pragma once

// The body of the tile recovery record's fuzz target, shared with the test that replays the
// corpus.

#include <cstdint>
#include <span>
#include <string_view>

#include "editor/RecoveryStore.h"

namespace qw::fuzz {

inline std::string_view textOf(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A tile's record the reader takes must come back the same from the text the writer makes of it;
// anything else must be refused as corrupt. False when a record does not come back.
inline bool tileRecordReadsCleanly(std::span<const std::uint8_t> bytes) {
  RecoveryRecord record;
  try {
    record = parseRecoveryRecord(textOf(bytes));
  } catch (const CorruptRecord&) {
    return true;
  }
  const RecoveryRecord again = parseRecoveryRecord(recoveryRecordText(record));
  // A record of the kind without owner is written as one whose owner says nothing.
  return again.key == record.key && again.name == record.name && again.folder == record.folder &&
         again.worked == record.worked &&
         again.owner.value_or(RecordOwner{}) == record.owner.value_or(RecordOwner{}) &&
         again.stamp == record.stamp && again.tile == record.tile;
}

}  // namespace qw::fuzz
