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

// A record file as the store found it, its text not yet read as a record.
struct FoundRecordText {
  std::string fileName;
  std::chrono::system_clock::time_point modified;
  std::string bytes;
};

// The records of one folder. Each run writes its own records, the tile's and the quilt's, each
// under a name of its own, so runs never touch each other's; it removes another run's record
// only once that run is gone and the user took the record over or declined it. The own records
// are written by a task runner (on a thread of its own in the window, so no key waits for the
// disk), always with the latest state asked for. Nothing here ends the run: a record that cannot
// be written is reported once on `messages`, and one that cannot be read is reported and left
// as it is.
class RecoveryStore {
 public:
  using RunnerMaker = std::function<std::unique_ptr<TaskRunner>(std::function<void()>)>;
  // The text of a record of this run, made on the writing side from the run's owner.
  using RecordText = std::function<std::string(const RecordOwner&)>;

  RecoveryStore(std::filesystem::path folder, ErrorSink messages, RecordOwnership ownership,
                const RunnerMaker& makeRunner = runInPlace);
  RecoveryStore(RecoveryStore&&) noexcept;
  RecoveryStore& operator=(RecoveryStore&&) noexcept;
  ~RecoveryStore();

  const std::filesystem::path& folder() const;
  const RecordOwner& self() const;
  // The names of this run's own records.
  const std::string& ownFileName() const;
  const std::string& ownQuiltFileName() const;

  // Every tile record that reads as one, oldest first; each that does not is reported, once.
  std::vector<FoundRecord> records();
  // The texts of the quilt records of other runs that `wanted` keeps, oldest first, each read
  // and passed to it in turn so that only those are held at once; a file that cannot be read
  // is reported, once.
  std::vector<FoundRecordText> quiltRecordTexts(
      const std::function<bool(const FoundRecordText&)>& wanted);
  // A record file whose text is no record: said once a run, and left as it is.
  void reportIgnored(const std::string& fileName, const std::string& reason);
  // Whether the record's run may still go: then it is never offered, taken or removed. A record
  // without an owner is of an older kind, whose run is gone.
  bool isLive(const FoundRecord& found) const { return isLive(found.record.owner); }
  bool isLive(const std::optional<RecordOwner>& owner) const;

  // This run's tile record is to hold `record` from now on (its owner made this run).
  void keep(RecoveryRecord record);
  // This run's tile record is to go.
  void drop();
  // This run's quilt record is to hold the text from now on, or to go.
  void keepQuilt(RecordText text);
  void dropQuilt();
  // Another run's record, taken over or declined: removed once this run's own are as asked.
  void retire(const FoundRecord& found);
  void retireQuilt(const FoundRecordText& found, const std::optional<RecordOwner>& owner);
  // Returns once all asked so far is on the disk.
  void finish();

 private:
  struct Writer;
  void report(const std::string& line);

  std::unique_ptr<Writer> writer_;
};

}  // namespace qw
