#pragma once

// The body of the quilt recovery record's fuzz target, shared with the test that replays the
// corpus.

#include <cstdint>
#include <span>

#include "RecoveryRecordTarget.h"
#include "files/QuiltRecovery.h"

namespace qw::fuzz {

// A quilt's record the reader takes must come back the same from the text the writer makes of
// it; anything else must be refused as corrupt.
inline bool quiltRecordReadsCleanly(std::span<const std::uint8_t> bytes) {
  QuiltRecord record;
  try {
    record = parseQuiltRecord(textOf(bytes));
  } catch (const CorruptRecord&) {
    return true;
  }
  const QuiltRecord again = parseQuiltRecord(quiltRecordText(record));
  // A record of the first kind is written as one whose owner says nothing.
  return again.key == record.key &&
         again.owner.value_or(RecordOwner{}) == record.owner.value_or(RecordOwner{}) &&
         again.quilt == record.quilt;
}

}  // namespace qw::fuzz
