#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qw {

// The run that keeps a record: enough to tell, later and from another run, whether it still goes.
struct RecordOwner {
  long pid = 0;
  std::string host;
  std::string user;
  // When the process started, as the system counts it (boot and clock ticks): a pid taken over
  // by a later process has another. Empty where the system does not say.
  std::string started;

  bool operator==(const RecordOwner&) const = default;
};

// This process.
RecordOwner thisRunsOwner();

// Whether the owner may still run: true for this process, for a process of that pid that began
// when the owner did, and for an owner on another host (which cannot be looked at); false when it
// is gone.
bool ownerMayRun(const RecordOwner& owner);

// $XDG_STATE_HOME/quiltworks, or ~/.local/state/quiltworks when that is unset or relative, as the
// desktop's base-directory rules have it; none without a home.
std::optional<std::filesystem::path> recoveryFolderOfUser();

// A file read from a private folder.
struct PrivateFileContents {
  std::string bytes;
  std::chrono::system_clock::time_point modified;
};

// A folder only its user may enter (0700, made so when missing, tightened when it is the user's
// and wider), holding files only the user may read (0600). No file is read or written through a
// symbolic link, and only regular files are read. Every call finds the folder anew, so a folder
// removed or replaced meanwhile is never written through an old handle. Failures throw
// std::system_error naming the path.
class PrivateFolder {
 public:
  explicit PrivateFolder(std::filesystem::path path) : path_(std::move(path)) {}

  const std::filesystem::path& path() const { return path_; }

  // The names of the regular files and links whose names end in `suffix`, sorted, at most
  // `limit` of them; nothing when the folder is missing.
  std::vector<std::string> list(std::string_view suffix, std::size_t limit) const;

  // The file, when it is a regular file of at most `largest` bytes; nothing when it is missing.
  // Throws std::system_error (or std::length_error when larger) for anything else.
  std::optional<PrivateFileContents> read(const std::string& name, std::size_t largest) const;

  // Writes the file whole beside its name and renames it over the name once it is on the disk.
  // With `fresh`, a file already of that name is left as it is and the write refused (EEXIST).
  void write(const std::string& name, std::string_view bytes, bool fresh) const;

  // Removes the file (a link itself, never what it points to); a missing one is no failure.
  void remove(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace qw
