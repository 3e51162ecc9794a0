/*
 * Lists the recovery records and picks one by its number. Both functions fetch the records afresh
 * from the store, and a number is the position in that list plus one, so the two agree as long as
 * the store's order holds. Since a run on another host cannot be looked at, the list marks its
 * record as such and the choice lets it through.
 */
#include "cli/RecordList.h"

#include <array>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

namespace qw {
namespace {

// The key up to its last '/': "/a/b" gives "/a/". A key without a '/' gives an empty text, since
// npos + 1 wraps to 0.
std::string folderOf(const RecoveryRecord& record) {
  return record.key.substr(0, record.key.find_last_of('/') + 1);
}

// A time that cannot be converted shows as "?". With a four-digit year the text takes 19
// characters, well inside the buffer.
std::string localTime(std::chrono::system_clock::time_point when) {
  const std::time_t time = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  std::array<char, 32> text{};
  if (localtime_r(&time, &local) == nullptr) return "?";
  std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &local);
  return text.data();
}

// A path or name as the terminal may show it: control bytes stand as '?'.
std::string shown(std::string text) {
  // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and so as
  // control bytes.
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return text;
}

std::string ownerText(const RecordOwner& owner) {
  return "pid " + std::to_string(owner.pid) + " of " + shown(owner.user) + " on " +
         shown(owner.host);
}

// A record of a run on another host, whose state cannot be told from here.
bool fromElsewhere(const RecoveryStore& store, const FoundRecord& found) {
  // A record without an owner does not count as another host's; the first test also guards the
  // dereference.
  return found.record.owner && found.record.owner->host != store.self().host;
}

}  // namespace

void listRecords(RecoveryStore& store, std::ostream& out) {
  const std::vector<FoundRecord> records = store.records();
  if (records.empty()) {
    out << "No unsaved tiles are kept in " << store.folder().string() << ".\n";
    return;
  }
  int number = 0;
  for (const FoundRecord& found : records) {
    const RecoveryRecord& record = found.record;
    // A key that ends in '/' is a folder alone: the tile had no name yet.
    const bool untitled = record.key.ends_with('/');
    out << ++number << "  " << localTime(found.modified) << "  " << shown(folderOf(record)) << "  "
        << (untitled ? "UNTITLED" : shown(record.name));
    // Tested before isLive, so another host's record gets this text whatever isLive says of it.
    if (fromElsewhere(store, found)) {
      out << "  (kept by " << ownerText(*record.owner) << ", which may still run)";
    } else if (store.isLive(found)) {
      // Counts on isLive being true only for a record that has an owner.
      out << "  (in use by " << ownerText(*record.owner) << ")";
    } else if (!recordFolder(found)) {
      out << "  (folder gone)";
    }
    out << '\n';
  }
}

std::optional<FoundRecord> chooseRecord(RecoveryStore& store, int number, std::ostream& errors) {
  std::vector<FoundRecord> records = store.records();
  // Keeps `number - 1` inside the list: with 3 records, 1 to 3 pass and pick index 0 to 2.
  if (number < 1 || static_cast<std::size_t>(number) > records.size()) {
    errors << "quiltworks: there is no record " << number << " (--recover lists " << records.size()
           << ")\n";
    return std::nullopt;
  }
  FoundRecord& found = records[static_cast<std::size_t>(number - 1)];
  // Another host's run cannot be looked at: the user who asks for its record decides. Its record
  // stays, as a live run's does.
  if (store.isLive(found) && !fromElsewhere(store, found)) {
    errors << "quiltworks: record " << number << " is in use by " << ownerText(*found.record.owner)
           << "\n";
    return std::nullopt;
  }
  return std::move(found);
}

// With the error code, a folder that cannot be looked at counts as gone instead of throwing.
std::optional<std::filesystem::path> recordFolder(const FoundRecord& found) {
  const std::filesystem::path folder = folderOf(found.record);
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) return std::nullopt;
  return folder;
}

}  // namespace qw
