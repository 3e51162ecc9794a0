// Feeds arbitrary bytes to the recovery record reader: it must either read a record or say what
// is wrong with it, and a record it reads must come back the same from the text it writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/RecoveryStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qw::RecoveryRecord record;
  try {
    record = qw::parseRecoveryRecord({reinterpret_cast<const char*>(data), size});
  } catch (const qw::CorruptRecord&) {
    return 0;
  }
  const qw::RecoveryRecord again = qw::parseRecoveryRecord(qw::recoveryRecordText(record));
  if (again.key != record.key || again.name != record.name || again.folder != record.folder ||
      again.worked != record.worked ||
      // A record of the kind without owner is written as one whose owner says nothing.
      again.owner.value_or(qw::RecordOwner{}) != record.owner.value_or(qw::RecordOwner{}) ||
      again.stamp != record.stamp || !(again.tile == record.tile))
    std::abort();
  return 0;
}
