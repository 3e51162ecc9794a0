/*
 * Resolves a path to the folder and file name a save should write to, one symbolic link at a time.
 * Each round splits the path into an opened folder and a last name, checks whether that name is a
 * link, and feeds the link's text back in as the next path. Errors leave through raiseFileError.
 */
#include "platform/WriteTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <utility>

#include "platform/FileErrors.h"
#include "platform/FileNames.h"

namespace qw {
namespace {

namespace fs = std::filesystem;

constexpr int kLongestLinkChain = 40;  // as the kernel allows

// The folder of a path and the name in it.
WriteTarget entryOf(int from, const fs::path& fromPath, const fs::path& path) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") raiseFileError(EISDIR, from, path);
  const fs::path folder = path.parent_path();
  Descriptor held(::openat(from, pathFromFolder(folder), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!held.isOpen()) raiseFileError(errno, from, path);
  return {std::move(held), name, fromPath / folder};
}

bool followsProtectedLinkRule(const struct stat& folder, const struct stat& link) {
  const bool sharedAndSticky = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !sharedAndSticky || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

std::string linkText(const WriteTarget& link) {
  std::array<char, PATH_MAX> text{};
  const ssize_t length =
      ::readlinkat(link.folder.get(), link.name.c_str(), text.data(), text.size());
  if (length < 0) raiseFileError(errno, link.folder.get(), link.name);
  // readlinkat cuts a long text off without reporting an error, so a completely filled buffer may
  // hold a truncated target and is refused.
  if (static_cast<std::size_t>(length) == text.size())
    raiseFileError(ENAMETOOLONG, link.folder.get(), link.name);
  return std::string(text.data(), static_cast<std::size_t>(length));
}

}  // namespace

WriteTarget followLinks(int from, const fs::path& path) {
  WriteTarget target = entryOf(from, fs::path(), path);
  for (int step = 0; step < kLongestLinkChain; ++step) {
    struct stat entry {};
    const int folder = target.folder.get();
    if (::fstatat(folder, target.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(entry.st_mode))
      return target;
    struct stat holder {};
    if (::fstatat(folder, ".", &holder, 0) != 0) raiseFileError(errno, folder, target.name);
    if (!followsProtectedLinkRule(holder, entry)) raiseFileError(EACCES, folder, target.name);
    // A relative link text counts from the folder holding the link, so that folder is the new
    // starting point. Its descriptor stays open until entryOf has returned and the result is
    // assigned.
    target = entryOf(folder, target.folderPath, fs::path(linkText(target)));
  }
  raiseFileError(ELOOP, target.folder.get(), target.name);
}

}  // namespace qw
