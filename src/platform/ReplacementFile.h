#pragma once

#include <filesystem>
#include <string_view>

namespace qw {

// A file written beside its target and put in its place, by a rename over it, only once every
// byte is on the disk: a failed or killed write never leaves a half-written file where a good one
// was. Where the file system allows, the new file has no name until then, so a killed save
// leaves nothing behind; elsewhere it has a hidden temporary name, and the next save of the
// same file removes what a killed one left. A symbolic link is written through: the file it
// points to is replaced and the link stays. A file without any write permission is refused (75).
class ReplacementFile {
 public:
  enum class Temporary { kUnnamedWherePossible, kNamed };

  explicit ReplacementFile(const std::filesystem::path& target,
                           Temporary temporary = Temporary::kUnnamedWherePossible);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // The new file's path, for a writer that opens it by name; it is given a name now if it has
  // none yet.
  const std::filesystem::path& temporaryPath();

  void write(std::string_view bytes);
  void commit();
  // Puts the file in place only when nothing has the target's name (a link never replaces a
  // file): false, leaving nothing behind, when something does.
  bool commitIfAbsent();

  // Puts both files in place, or neither: the first target's old file is kept under a hidden
  // name until the second file is in place, and put back if it cannot be.
  static void commitBoth(ReplacementFile& first, ReplacementFile& second);

 private:
  void prepareCommit();
  void putInPlace();
  // The target's present file under a hidden name beside it; empty when there is none.
  std::filesystem::path keepOldFile();
  void putBack(const std::filesystem::path& kept) noexcept;
  bool openUnnamed();
  void openNamed();
  void giveName();
  [[noreturn]] void fail(int error);
  void discard() noexcept;

  std::filesystem::path target_;     // the file replaced, links followed
  std::filesystem::path temporary_;  // the new file's name beside it; empty while it has none
  int descriptor_ = -1;
};

}  // namespace qw
