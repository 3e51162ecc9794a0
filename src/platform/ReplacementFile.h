#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/Descriptor.h"
#include "platform/WriteTarget.h"

namespace qw {

// A file written beside its target and put in its place, by a rename over it, only once every
// byte is on the disk: a failed or killed write never leaves a half-written file where a good one
// was. Where the file system allows, the new file has no name until then, so a killed save
// leaves nothing behind; elsewhere it has a hidden temporary name, and the next save of the
// same file removes what a killed one left (never what a live writer holds). The new file keeps
// the old one's mode, and its owner and group where the process may set them. A file with other
// hard links is not split from them: it is written in place, after a copy of its old bytes
// that puts them back when the writing fails. A symbolic link is written through: the file it
// points to is replaced and the link stays (see followLinks). A target that is no regular file
// (a folder, a pipe, a device) is refused (75), and so are a file without any write permission
// and a save into a folder that has been removed, even when a new one of its name has been made.
class ReplacementFile {
 public:
  enum class Temporary { kUnnamedWherePossible, kNamed };

  // The target is a path from a folder: a descriptor the caller holds, or AT_FDCWD.
  ReplacementFile(int folder, const std::filesystem::path& target,
                  Temporary temporary = Temporary::kUnnamedWherePossible);
  explicit ReplacementFile(const std::filesystem::path& target,
                           Temporary temporary = Temporary::kUnnamedWherePossible);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  void write(std::string_view bytes);
  void commit();
  // Puts the file in place only when nothing has the target's name (a link never replaces a
  // file): false, leaving nothing behind, when something does.
  bool commitIfAbsent();

  // Puts both files in place, or neither: the first target's old file is kept under a hidden
  // name until the second file is in place, and put back if it cannot be. (A target with other
  // hard links is replaced here, not written in place.)
  static void commitBoth(ReplacementFile& first, ReplacementFile& second);
  // The same for any number of files: each old file is kept until the last new one is in
  // place, and every one put back if any cannot land. A failure is named "writing" and the
  // file's entry in `shownNames`, when there are names.
  static void commitAll(std::span<ReplacementFile* const> files,
                        std::span<const std::string> shownNames = {});

 private:
  void prepareCommit();
  void putInPlace();
  // The first target's old file under a hidden name; empty when there was none.
  std::string keepOldFile();
  void putBack(const std::string& kept) noexcept;
  bool openUnnamed();
  void openNamed();
  void giveName();
  void replaceInPlace(const Descriptor& target);
  [[noreturn]] void fail(int error);
  void discard() noexcept;

  WriteTarget target_;     // the file replaced, links followed
  std::string temporary_;  // the new file's name beside it; empty while it has none
  Descriptor file_;
};

}  // namespace qw
