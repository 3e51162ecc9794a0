#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditorState.h"
#include "platform/BackgroundTask.h"
#include "platform/FileStamp.h"
#include "platform/RecoveryHost.h"
#include "platform/TerminalText.h"

namespace qw {

// An unsaved tile as it was at its last change. The key says which tile it is: the tile file's
// absolute path, or for an untitled tile the absolute folder it was started in, ending in '/'.
struct RecoveryRecord {
  std::string key;
  std::string name;
  std::string folder;  // the folder S writes it to, as the editor had it
  std::string worked;  // the absolute folder the editor worked in
  // The run that keeps it; none for a record of an older kind, whose run is gone.
  std::optional<RecordOwner> owner;
  // The tile's file as that run last loaded or saved it; none for a new tile.
  std::optional<FileStamp> stamp;
  TileGrid tile;
};

// A small text: a header line, one line for each field with every byte outside '!'..'~' and
// '%' written as %XX, then the 15 rows of the tile, comma-separated.
std::string recoveryRecordText(const RecoveryRecord& record);

class CorruptRecord : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The record a text holds (of this kind or the older one without owner). Throws CorruptRecord,
// naming what is wrong, on anything else.
RecoveryRecord parseRecoveryRecord(std::string_view text);

// A record as the store found it.
struct FoundRecord {
  std::string fileName;
  std::chrono::system_clock::time_point modified;
  RecoveryRecord record;
};

// Who this run is, and how to tell whether another run still goes.
struct RecordOwnership {
  RecordOwner self;
  std::function<bool(const RecordOwner&)> mayRun;
};

// The records of one folder. Each run writes one record of its own, under a name of its own,
// so runs never touch each other's; it removes another run's record only once that run is gone
// and the user took the record over or declined it. The own record is written by a task runner
// (on a thread of its own in the window, so no key waits for the disk), always with the latest
// state asked for. Nothing here ends the run: a record that cannot be written is reported once
// on `messages`, and one that cannot be read is reported and left as it is.
class RecoveryStore {
 public:
  using RunnerMaker = std::function<std::unique_ptr<TaskRunner>(std::function<void()>)>;

  RecoveryStore(std::filesystem::path folder, ErrorSink messages, RecordOwnership ownership,
                const RunnerMaker& makeRunner = runInPlace);
  // The messages on a stream (the desktop's std::cerr, a test's text), flushed at each.
  RecoveryStore(std::filesystem::path folder, std::ostream& messages, RecordOwnership ownership,
                const RunnerMaker& makeRunner = runInPlace);
  RecoveryStore(RecoveryStore&&) noexcept;
  RecoveryStore& operator=(RecoveryStore&&) noexcept;
  ~RecoveryStore();

  const std::filesystem::path& folder() const;
  const RecordOwner& self() const;
  // The name of this run's own record.
  const std::string& ownFileName() const;

  // Every record that reads as one, oldest first; each that does not is reported, once.
  std::vector<FoundRecord> records();
  // Whether the record's run may still go: then it is never offered, taken or removed.
  bool isLive(const FoundRecord& found) const;

  // This run's record is to hold `record` from now on (its owner made this run).
  void keep(RecoveryRecord record);
  // This run's record is to go.
  void drop();
  // Another run's record, taken over or declined: removed once this run's own is as asked.
  void retire(const FoundRecord& found);
  // Returns once all asked so far is on the disk.
  void finish();

 private:
  struct Writer;
  void report(const std::string& line);

  std::unique_ptr<Writer> writer_;
};

}  // namespace qw
