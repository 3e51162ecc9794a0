#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "editor/EditorState.h"

namespace qw {

// An unsaved tile as it was at its last change: its values, its name and the folder S writes it
// to. The key says which tile it is: the tile file's absolute path, or for an untitled tile the
// absolute folder it was started in, ending in '/'.
struct RecoveryRecord {
  std::string key;
  std::string name;
  std::string folder;
  TileGrid tile;
};

// A small text: a header line, "key", "name" and "folder" lines with every byte outside
// '!'..'~' and '%' written as %XX, then the 15 rows of the tile, comma-separated.
std::string recoveryRecordText(const RecoveryRecord& record);

class CorruptRecord : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The record a text holds. Throws CorruptRecord, naming what is wrong, on anything else.
RecoveryRecord parseRecoveryRecord(std::string_view text);

// The records of one folder, one file per key. A record is written beside its file and renamed
// over it when complete, so a crash mid-write leaves the old one. Nothing here ends the run: a
// record that cannot be written, or one that is corrupt, is reported on `messages` and passed
// over.
class RecoveryStore {
 public:
  RecoveryStore(std::filesystem::path folder, std::ostream& messages);

  const std::filesystem::path& folder() const { return folder_; }
  // The file of a key's record: a hash of the key, so any path fits in a file name.
  std::filesystem::path fileFor(std::string_view key) const;

  // True when the record is in place.
  bool write(const RecoveryRecord& record);
  // The key's record, when there is one that reads as a record of that key.
  std::optional<RecoveryRecord> read(std::string_view key);
  void remove(std::string_view key);

 private:
  // One line on `messages`: the key's record is passed over, and why.
  void reportIgnored(std::string_view key, std::string_view reason);

  std::filesystem::path folder_;
  std::ostream& messages_;
  bool writeFailing_ = false;
};

}  // namespace qw
