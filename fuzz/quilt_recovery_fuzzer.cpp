// Feeds arbitrary bytes to the quilt's recovery record reader: it must either read a record or
// say what is wrong with it, and a record it reads must come back the same from the text it
// writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/RecoveryStore.h"
#include "files/QuiltRecovery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qw::QuiltRecord record;
  try {
    record = qw::parseQuiltRecord({reinterpret_cast<const char*>(data), size});
  } catch (const qw::CorruptRecord&) {
    return 0;
  }
  const qw::QuiltRecord again = qw::parseQuiltRecord(qw::quiltRecordText(record));
  // A record of the first kind is written as one whose owner says nothing.
  if (again.key != record.key ||
      again.owner.value_or(qw::RecordOwner{}) != record.owner.value_or(qw::RecordOwner{}) ||
      !(again.quilt == record.quilt))
    std::abort();
  return 0;
}
