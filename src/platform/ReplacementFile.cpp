#include "platform/ReplacementFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "platform/Failure.h"
#include "platform/FileErrors.h"

namespace qw {
namespace {

namespace fs = std::filesystem;

constexpr int kCreateAttempts = 100;
constexpr int kLongestLinkChain = 40;          // as the kernel allows
constexpr std::size_t kLongestKeptName = 200;  // leaves room for the marks around it
constexpr std::string_view kTemporaryMark = ".quiltworks-";
constexpr std::size_t kSuffixLength = 6;

std::string randomSuffix() {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string suffix(kSuffixLength, ' ');
  for (char& c : suffix) c = kAlphabet[pick(entropy)];
  return suffix;
}

fs::path folderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// The start of every temporary name of a target: ".NAME.quiltworks-".
std::string temporaryPrefix(const fs::path& target) {
  return "." + target.filename().string().substr(0, kLongestKeptName) + std::string(kTemporaryMark);
}

fs::path temporaryBeside(const fs::path& target) {
  return folderOf(target) / (temporaryPrefix(target) + randomSuffix());
}

// The file a path names once every symbolic link on its last step is followed; the path itself
// when it is no link (or names nothing yet).
fs::path followLinks(fs::path path) {
  for (int step = 0; step < kLongestLinkChain; ++step) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    const fs::path link = fs::read_symlink(path, error);
    if (error) raiseFileError(error.value(), path);
    path = link.is_absolute() ? link : folderOf(path) / link;
  }
  raiseFileError(ELOOP, path);
}

// Temporaries of this target whose writer is gone: each writer holds a lock on its file for as
// long as it lives, so one that can be locked was left by a killed save.
void removeStaleTemporaries(const fs::path& target) {
  const std::string prefix = temporaryPrefix(target);
  std::error_code error;
  for (fs::directory_iterator it(folderOf(target), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix) || name.size() != prefix.size() + kSuffixLength) continue;
    const int file = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) continue;
    if (::flock(file, LOCK_EX | LOCK_NB) == 0) ::unlink(it->path().c_str());
    ::close(file);
  }
}

bool lacksUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

}  // namespace

ReplacementFile::ReplacementFile(const fs::path& target, Temporary temporary)
    : target_(followLinks(target)) {
  struct stat existing {};
  const bool replacing = ::stat(target_.c_str(), &existing) == 0;
  if (!replacing && errno != ENOENT) raiseFileError(errno, target_);
  if (replacing && S_ISDIR(existing.st_mode)) raiseFileError(EISDIR, target_);
  // Marked read-only: refused as the old system refused it, whoever runs the program.
  if (replacing && (existing.st_mode & 0222) == 0) throw Failure(kPathFileAccessError);
  removeStaleTemporaries(target_);
  if (temporary == Temporary::kNamed || !openUnnamed()) openNamed();
  ::flock(descriptor_, LOCK_EX);  // held until the file is in place: it is no stale temporary
  // The new file takes the place of the old one, permissions included.
  if (replacing && ::fchmod(descriptor_, existing.st_mode & 07777) != 0) fail(errno);
}

ReplacementFile::~ReplacementFile() {
  discard();
}

bool ReplacementFile::openUnnamed() {
  descriptor_ = ::open(folderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (descriptor_ >= 0) return true;
  if (lacksUnnamedFiles(errno)) return false;
  raiseFileError(errno, target_);
}

void ReplacementFile::openNamed() {
  for (int attempt = 0; descriptor_ < 0; ++attempt) {
    temporary_ = temporaryBeside(target_);
    descriptor_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor_ < 0 && (errno != EEXIST || attempt == kCreateAttempts)) {
      const int error = errno;
      temporary_.clear();
      raiseFileError(error, target_);
    }
  }
}

// An unnamed file is linked in beside the target first: a link cannot replace an existing file,
// a rename can.
void ReplacementFile::giveName() {
  const std::string ownLink = "/proc/self/fd/" + std::to_string(descriptor_);
  for (int attempt = 0; temporary_.empty(); ++attempt) {
    const fs::path name = temporaryBeside(target_);
    if (::linkat(AT_FDCWD, ownLink.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        ::linkat(descriptor_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
      temporary_ = name;
    } else if (errno != EEXIST || attempt == kCreateAttempts) {
      fail(errno);
    }
  }
}

const fs::path& ReplacementFile::temporaryPath() {
  giveName();
  return temporary_;
}

void ReplacementFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void ReplacementFile::commit() {
  prepareCommit();
  putInPlace();
}

void ReplacementFile::commitBoth(ReplacementFile& first, ReplacementFile& second) {
  first.prepareCommit();
  second.prepareCommit();
  const fs::path kept = first.keepOldFile();
  first.putInPlace();
  try {
    second.putInPlace();
  } catch (...) {
    first.putBack(kept);
    throw;
  }
  if (!kept.empty()) ::unlink(kept.c_str());
}

void ReplacementFile::prepareCommit() {
  if (::fsync(descriptor_) != 0) fail(errno);
  giveName();
}

void ReplacementFile::putInPlace() {
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  temporary_.clear();
  // Closed only now: the lock shows the named file is in use until it has taken its place.
  if (::close(std::exchange(descriptor_, -1)) != 0) raiseFileError(errno, target_);
}

// A second link keeps the old file in place meanwhile; where the file system has no links, it is
// moved aside. A kill leaves the hidden name, which the next save of the target removes.
fs::path ReplacementFile::keepOldFile() {
  for (int attempt = 0;; ++attempt) {
    const fs::path kept = temporaryBeside(target_);
    if (::link(target_.c_str(), kept.c_str()) == 0) return kept;
    if (errno == ENOENT) return {};
    if (errno != EEXIST && std::rename(target_.c_str(), kept.c_str()) == 0) return kept;
    if (errno == ENOENT) return {};
    if (errno != EEXIST || attempt == kCreateAttempts) fail(errno);
  }
}

void ReplacementFile::putBack(const fs::path& kept) noexcept {
  if (kept.empty()) {
    ::unlink(target_.c_str());
  } else {
    std::rename(kept.c_str(), target_.c_str());
  }
}

bool ReplacementFile::commitIfAbsent() {
  if (::fsync(descriptor_) != 0) fail(errno);
  giveName();
  const bool linked = ::link(temporary_.c_str(), target_.c_str()) == 0;
  if (!linked && errno != EEXIST) fail(errno);
  discard();  // only the temporary name goes
  return linked;
}

void ReplacementFile::fail(int error) {
  discard();
  raiseFileError(error, target_);
}

void ReplacementFile::discard() noexcept {
  if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace qw
