/*
 * Fills a stamp from a single stat call, so its fields all describe the same file even if the path
 * is given to another one meanwhile.
 */
#include "platform/FileStamp.h"

#include <sys/stat.h>

namespace qw {

std::optional<FileStamp> fileStamp(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  // Joins both parts of a time into one count: 2 s and 5 ns become 2'000'000'005.
  constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
  return FileStamp{
      .device = status.st_dev,
      .inode = status.st_ino,
      .size = status.st_size,
      .modifiedNanoseconds = status.st_mtim.tv_sec * kNanosecondsPerSecond + status.st_mtim.tv_nsec,
      .changedNanoseconds = status.st_ctim.tv_sec * kNanosecondsPerSecond + status.st_ctim.tv_nsec,
  };
}

}  // namespace qw
