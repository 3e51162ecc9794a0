#include "platform/ReplacementFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/Failure.h"
#include "platform/FileErrors.h"
#include "platform/FileNames.h"

namespace qw {
namespace {

namespace fs = std::filesystem;

constexpr int kCreateAttempts = 100;
constexpr std::size_t kLongestKeptName = 200;  // leaves room for the marks around it
constexpr std::string_view kTemporaryMark = ".quiltworks-";
constexpr std::size_t kSuffixLength = 6;
constexpr std::size_t kCopyChunk = 64 * 1024;

std::string randomSuffix() {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string suffix(kSuffixLength, ' ');
  for (char& c : suffix) c = kAlphabet[pick(entropy)];
  return suffix;
}

// The start of every temporary name of a target: ".NAME.quiltworks-".
std::string temporaryPrefix(const WriteTarget& target) {
  return "." + target.name.substr(0, kLongestKeptName) + std::string(kTemporaryMark);
}

std::string temporaryName(const WriteTarget& target) {
  return temporaryPrefix(target) + randomSuffix();
}

bool isRemoved(int folder) {
  struct stat status {};
  return ::fstatat(folder, ".", &status, 0) == 0 && status.st_nlink == 0;
}

// A folder removed while the program held it is never written into, nor is a new folder that
// took its name, where the user does not know the program works.
void refuseRemovedFolder(int folder) {
  if (isRemoved(folder)) throw Failure(kPathFileAccessError);
}

// The target with its links followed, in a folder that is still there.
WriteTarget liveTarget(int folder, const fs::path& path) {
  refuseRemovedFolder(folder);
  WriteTarget target = followLinks(folder, path);
  refuseRemovedFolder(target.folder.get());
  return target;
}

std::optional<struct stat> statusOf(int folder, const std::string& name) {
  struct stat status {};
  if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return status;
  if (errno != ENOENT) raiseFileError(errno, folder, name);
  return std::nullopt;
}

// Whether the name still leads to the open file: a sweep may have removed it, and another file
// may have its name since.
bool nameLeadsTo(int folder, const std::string& name, const Descriptor& file) {
  struct stat named {};
  struct stat open {};
  return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(file.get(), &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

// Waits for an exclusive lock. A writer holds one on its temporary for as long as it lives, so
// that a sweep tells its file from a killed save's; where the file system keeps no locks, the
// sweep can take none either and removes nothing.
void holdLock(const Descriptor& file) {
  while (::flock(file.get(), LOCK_EX) != 0 && errno == EINTR) continue;
}

// Temporaries of this target whose writer is gone: one that can be locked was left by a killed
// save.
void removeStaleTemporaries(const WriteTarget& target) {
  const std::string prefix = temporaryPrefix(target);
  const int folder = target.folder.get();
  for (const std::string& name : readFolder(folder, fs::path()).names) {
    if (!name.starts_with(prefix) || name.size() != prefix.size() + kSuffixLength) continue;
    const Descriptor file(
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.isOpen() && ::flock(file.get(), LOCK_EX | LOCK_NB) == 0 &&
        nameLeadsTo(folder, name, file))
      ::unlinkat(folder, name.c_str(), 0);
  }
}

// A new file under a temporary name, locked; the name is set to it.
Descriptor createNamedTemporary(const WriteTarget& target, std::string& name) {
  const int folder = target.folder.get();
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    const std::string candidate = temporaryName(target);
    Descriptor file(
        ::openat(folder, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.isOpen()) {
      if (errno == EEXIST) continue;
      raiseFileError(errno, folder, target.name);
    }
    holdLock(file);
    // A sweep between the creation and the lock may have taken it for a killed save's.
    if (!nameLeadsTo(folder, candidate, file)) continue;
    name = candidate;
    return file;
  }
  raiseFileError(EEXIST, folder, target.name);
}

bool lacksUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

// The owner and group first, since a change of owner clears the set-user-ID bits that the mode
// then puts back. What the process may not set (a user cannot give a file away) stays its own.
void takeOverOwner(const Descriptor& file, const struct stat& old) {
  if (::fchown(file.get(), old.st_uid, old.st_gid) != 0 &&
      ::fchown(file.get(), static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Neither is the process's to give: the new file stays its own, as any file it makes.
  }
}

// Makes `to` a copy of `from`, on the disk; 0, or the error number that stopped it.
int copyContents(const Descriptor& from, const Descriptor& to) {
  std::array<char, kCopyChunk> chunk{};
  off_t offset = 0;
  for (;;) {
    const ssize_t count = ::pread(from.get(), chunk.data(), chunk.size(), offset);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno;
    if (count == 0) break;
    for (ssize_t done = 0; done < count;) {
      const ssize_t written = ::pwrite(to.get(), chunk.data() + done,
                                       static_cast<std::size_t>(count - done), offset + done);
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) return errno;
      done += written;
    }
    offset += count;
  }
  if (::ftruncate(to.get(), offset) != 0 || ::fsync(to.get()) != 0) return errno;
  return 0;
}

// The target, open for writing in place, when other hard links share it.
std::optional<Descriptor> openSharedTarget(const WriteTarget& target) {
  const std::optional<struct stat> status = statusOf(target.folder.get(), target.name);
  if (!status || !S_ISREG(status->st_mode) || status->st_nlink < 2) return std::nullopt;
  Descriptor file(::openat(target.folder.get(), target.name.c_str(),
                           O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.isOpen()) raiseFileError(errno, target.folder.get(), target.name);
  return file;
}

}  // namespace

ReplacementFile::ReplacementFile(int folder, const fs::path& target, Temporary temporary)
    : target_(liveTarget(folder, target)) {
  const std::optional<struct stat> existing = statusOf(target_.folder.get(), target_.name);
  // A folder, a pipe or a device is no file to replace: a rename would put a plain file in
  // place of a device node such as /dev/null.
  if (existing && !S_ISREG(existing->st_mode))
    raiseFileError(EISDIR, target_.folder.get(), target_.name);
  // Marked read-only: refused as the old system refused it, whoever runs the program.
  if (existing && (existing->st_mode & 0222) == 0) throw Failure(kPathFileAccessError);
  removeStaleTemporaries(target_);
  if (temporary == Temporary::kNamed || !openUnnamed()) openNamed();
  if (!existing) return;
  takeOverOwner(file_, *existing);
  if (::fchmod(file_.get(), existing->st_mode & 07777) != 0) fail(errno);
}

ReplacementFile::ReplacementFile(const fs::path& target, Temporary temporary)
    : ReplacementFile(AT_FDCWD, target, temporary) {}

ReplacementFile::~ReplacementFile() {
  discard();
}

bool ReplacementFile::openUnnamed() {
  file_ = Descriptor(::openat(target_.folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
  if (!file_.isOpen()) {
    if (lacksUnnamedFiles(errno)) return false;
    raiseFileError(errno, target_.folder.get(), target_.name);
  }
  holdLock(file_);  // the name it gets later is no stale temporary
  return true;
}

void ReplacementFile::openNamed() {
  file_ = createNamedTemporary(target_, temporary_);
}

// An unnamed file is linked in beside the target first: a link cannot replace an existing file,
// a rename can.
void ReplacementFile::giveName() {
  const std::string ownLink = "/proc/self/fd/" + std::to_string(file_.get());
  const int folder = target_.folder.get();
  for (int attempt = 0; temporary_.empty(); ++attempt) {
    const std::string name = temporaryName(target_);
    if (::linkat(AT_FDCWD, ownLink.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        ::linkat(file_.get(), "", folder, name.c_str(), AT_EMPTY_PATH) == 0) {
      temporary_ = name;
    } else if (errno != EEXIST || attempt == kCreateAttempts) {
      fail(errno);
    }
  }
}

void ReplacementFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(file_.get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void ReplacementFile::commit() {
  if (::fsync(file_.get()) != 0) fail(errno);
  if (const std::optional<Descriptor> shared = openSharedTarget(target_)) {
    replaceInPlace(*shared);
    discard();
    return;
  }
  giveName();
  putInPlace();
}

bool ReplacementFile::commitIfAbsent() {
  if (::fsync(file_.get()) != 0) fail(errno);
  giveName();
  const int folder = target_.folder.get();
  const bool linked = ::linkat(folder, temporary_.c_str(), folder, target_.name.c_str(), 0) == 0;
  if (!linked && errno != EEXIST) fail(errno);
  discard();  // only the temporary name goes
  return linked;
}

void ReplacementFile::commitBoth(ReplacementFile& first, ReplacementFile& second) {
  ReplacementFile* const files[] = {&first, &second};
  commitAll(files);
}

void ReplacementFile::commitAll(std::span<ReplacementFile* const> files,
                                std::span<const std::string> shownNames) {
  std::size_t at = 0;  // the file being put in place
  const auto named = [&](Failure& failure) {
    if (at < shownNames.size()) failure.setContext("writing", shownNames[at]);
  };
  try {
    for (at = 0; at < files.size(); ++at) files[at]->prepareCommit();
  } catch (Failure& failure) {
    named(failure);
    throw;
  }
  std::vector<std::string> kept;  // the old file of each one put in place so far
  const auto putBackKept = [&] {
    for (std::size_t back = kept.size(); back-- > 0;) files[back]->putBack(kept[back]);
  };
  try {
    for (at = 0; at < files.size(); ++at) {
      // The last one's rename either lands or leaves its old file as it was.
      const bool last = at + 1 == files.size();
      const std::string old = last ? std::string() : files[at]->keepOldFile();
      try {
        files[at]->putInPlace();
      } catch (...) {
        if (!old.empty()) files[at]->putBack(old);
        throw;
      }
      kept.push_back(old);
    }
  } catch (Failure& failure) {
    putBackKept();
    named(failure);
    throw;
  } catch (...) {
    putBackKept();
    throw;
  }
  for (at = 0; at < kept.size(); ++at)
    if (!kept[at].empty()) ::unlinkat(files[at]->target_.folder.get(), kept[at].c_str(), 0);
}

void ReplacementFile::prepareCommit() {
  if (::fsync(file_.get()) != 0) fail(errno);
  giveName();
}

void ReplacementFile::putInPlace() {
  const int folder = target_.folder.get();
  if (::renameat(folder, temporary_.c_str(), folder, target_.name.c_str()) != 0) fail(errno);
  temporary_.clear();
  // Closed only now: the lock shows the named file is in use until it has taken its place.
  if (file_.close() != 0) raiseFileError(errno, folder, target_.name);
}

// A second link keeps the old file in place meanwhile; where the file system has no links, it is
// moved aside. A kill leaves the hidden name, which the next save of the target removes.
std::string ReplacementFile::keepOldFile() {
  const int folder = target_.folder.get();
  const char* name = target_.name.c_str();
  for (int attempt = 0;; ++attempt) {
    const std::string kept = temporaryName(target_);
    if (::linkat(folder, name, folder, kept.c_str(), 0) == 0) return kept;
    if (errno == ENOENT) return {};
    if (errno != EEXIST && ::renameat(folder, name, folder, kept.c_str()) == 0) return kept;
    if (errno == ENOENT) return {};
    if (errno != EEXIST || attempt == kCreateAttempts) fail(errno);
  }
}

void ReplacementFile::putBack(const std::string& kept) noexcept {
  const int folder = target_.folder.get();
  if (kept.empty()) {
    ::unlinkat(folder, target_.name.c_str(), 0);
  } else {
    ::renameat(folder, kept.c_str(), folder, target_.name.c_str());
  }
}

// As an editor's "backup copy": the old bytes go to a temporary of their own first, so a
// failure halfway through puts them back, and a killed save leaves them beside the file until
// its next save.
void ReplacementFile::replaceInPlace(const Descriptor& target) {
  holdLock(target);  // another editor saving the same file waits rather than mixing bytes in
  std::string backupName;
  const Descriptor backup = createNamedTemporary(target_, backupName);
  const int folder = target_.folder.get();
  if (const int error = copyContents(target, backup); error != 0) {
    ::unlinkat(folder, backupName.c_str(), 0);
    fail(error);
  }
  const int error = copyContents(file_, target);
  if (error == 0 || copyContents(backup, target) == 0) ::unlinkat(folder, backupName.c_str(), 0);
  if (error != 0) fail(error);
}

void ReplacementFile::fail(int error) {
  discard();
  refuseRemovedFolder(target_.folder.get());  // removed meanwhile, which the error hides
  raiseFileError(error, target_.folder.get(), target_.name);
}

void ReplacementFile::discard() noexcept {
  if (!temporary_.empty()) ::unlinkat(target_.folder.get(), temporary_.c_str(), 0);
  temporary_.clear();
  file_.reset();
}

}  // namespace qw
