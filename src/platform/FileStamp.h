#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace qw {

// Which file a path named at one moment and when that file last changed: a later stamp that
// differs means another file, or a change made on disk, took its place. The status change time
// is kept beside the modification time because a rewrite in place can set the latter back
// (touch -r, cp -p) but never the former.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t changedNanoseconds = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of what the path names, symbolic links followed; none when nothing can be found
// there.
std::optional<FileStamp> fileStamp(const std::filesystem::path& path);

}  // namespace qw
