#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Descriptor.h"

namespace qw {

// Where a folder is kept beyond the file system, shared with other users of it (the page's
// folder, kept in the browser's storage and open in other tabs too).
class FolderStore {
 public:
  virtual ~FolderStore() = default;

  // Brings in what the others have changed in the store.
  virtual void refresh() = 0;
  // Waits until the file just written is kept in the store; raises a qw::Failure when the store
  // refused it.
  virtual void keep(const std::filesystem::path& path) = 0;
};

// One of several files written together: its name, from the folder, and its bytes.
struct NamedBytes {
  std::string name;
  std::string bytes;
};

// The file services over one folder (the current directory of a normal run). The folder is held
// open from the start, not found again by its path: renamed while the program runs, it is still
// the one worked in, and removed, it is never mistaken for a new folder of the same name (see
// ReplacementFile). At most one file is open at a time, and it is read as a stream; a UTF-8
// byte-order mark at the start of a text file is no part of its first field. Names are matched
// case-insensitively against existing files, component by component; a new file gets the name
// as given. Every failure raises a qw::Failure with the code of the matching message and names
// the operation and the file it met.
class Files {
 public:
  explicit Files(std::filesystem::path folder);  // a folder that cannot be opened fails
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  const std::filesystem::path& folder() const { return folderPath_; }

  // Works from now on in the folder of that name, found from the one worked in so far as names
  // are (each component without case), as a tile opened by a path asks. Failures then name their
  // files with the folder in front, as given. Fails (76 for a missing folder) without naming
  // the file: the caller knows which file it was after.
  void enterFolder(std::string_view name);

  // Whether the folder has an entry of exactly this name, in this case.
  bool hasEntry(std::string_view name) const;

  // From now on the folder is refreshed from the store before every listing and every write,
  // and each file written is kept there before the operation ends.
  void keepIn(std::unique_ptr<FolderStore> store) { store_ = std::move(store); }
  // Brings in what the store's other users have changed; nothing without a store.
  void refreshFromStore();

  void openForReading(std::string_view name);  // 53 when missing
  void openForWriting(std::string_view name);  // replaces the old file on close (ReplacementFile)
  void openForBytes(std::string_view name);

  double readNumberField();                  // 62 at the end of the file
  std::string readBytes(std::size_t count);  // fewer bytes only at the end of the file
  // Passes over bytes without reading them; past the end, nothing more is read.
  void skipBytes(std::uint64_t count);

  void writeText(std::string_view text);
  void closeAllFiles();  // commits a file being written; harmless when none is open
  // Writes every file beside its target and puts them all in place, or none: a failure leaves
  // every old file as it was (ReplacementFile::commitAll) and names the file it met.
  void writeTogether(std::span<const NamedBytes> files);

  // The names of the folder's regular, non-hidden files that a pattern "*SUFFIX" matches (the
  // suffix without case), sorted case-insensitively. Kept in memory: nothing is written.
  std::vector<std::string> listFiles(std::string_view pattern);

  // The path an existing file of this name has, matched case-insensitively, or the path a new
  // one would get, from the folder's path at the start.
  std::filesystem::path resolve(std::string_view name) const;

 private:
  enum class Mode { kText, kBytes, kWrite };
  struct OpenFile;
  OpenFile& openFor(Mode mode);  // the open file, when it is open in that mode
  void openToRead(Mode mode, std::string_view name);
  void keepInStore(const std::filesystem::path& path);

  // A name as failures show it.
  std::string shown(std::string_view name) const;

  std::filesystem::path folderPath_;
  Descriptor folder_;
  std::string shownFolder_;  // what enterFolder was given, in front of every name failures show
  std::unique_ptr<OpenFile> open_;
  std::unique_ptr<FolderStore> store_;
};

}  // namespace qw
