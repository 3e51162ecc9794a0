#include "platform/RecoveryHost.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/Descriptor.h"

namespace qw {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

[[noreturn]] void raise(int error, const fs::path& path) {
  throw std::system_error(error, std::generic_category(), path.string());
}

// Through <cstdio>: a file stream would bring the stream library into the page's program.
std::string firstLineOf(const fs::path& path) {
  std::string line;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "r"),
                                                             std::fclose);
  if (!file) return line;
  for (int c = std::fgetc(file.get()); c != EOF && c != '\n'; c = std::fgetc(file.get()))
    line += static_cast<char>(c);
  return line;
}

// Field 22 of /proc/PID/stat, the start in clock ticks since boot; the command name before it
// may hold blanks and parentheses, so the count starts after its last ')'.
std::string startTicksOf(long pid) {
  const std::string stat = firstLineOf("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return {};
  std::size_t at = nameEnd + 1;
  // After the name come field 3 (the state) and onwards: field 22 is the 20th after it.
  for (int field = 3; field <= 22; ++field) {
    at = stat.find_first_not_of(' ', at);
    if (at == std::string::npos) return {};
    const std::size_t end = std::min(stat.find(' ', at), stat.size());
    if (field == 22) return stat.substr(at, end - at);
    at = end;
  }
  return {};
}

std::string bootId() {
  return firstLineOf("/proc/sys/kernel/random/boot_id");
}

std::string startedOf(long pid) {
  const std::string ticks = startTicksOf(pid);
  const std::string boot = bootId();
  if (ticks.empty() || boot.empty()) return {};
  return boot + "/" + ticks;
}

std::string hostName() {
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0) return "localhost";
  return name.data();
}

std::string userName() {
  std::array<char, 16 * 1024> buffer{};
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name)
    return found->pw_name;
  return std::to_string(::geteuid());
}

// Each missing folder of the path made private; existing ones are left as they are.
void makeFolders(const fs::path& path) {
  fs::path made;
  for (const fs::path& part : path) {
    made /= part;
    if (::mkdir(made.c_str(), kFolderMode) == 0 || errno == EEXIST) continue;
    // Some systems refuse to make "/" otherwise than with EEXIST: what is there counts.
    const int error = errno;
    struct stat status {};
    if (::stat(made.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) raise(error, made);
  }
}

// The folder itself, never a link in its place; made when `make`, nothing when missing.
Descriptor openFolder(const fs::path& path, bool make) {
  if (make) makeFolders(path);
  Descriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.isOpen()) {
    if (errno == ENOENT && !make) return {};
    raise(errno == ELOOP ? ENOTDIR : errno, path);
  }
  struct stat status {};
  if (::fstat(folder.get(), &status) != 0) raise(errno, path);
  // Records are the user's alone: a folder of someone else's is not written into.
  if (status.st_uid != ::geteuid()) raise(EACCES, path);
  if ((status.st_mode & 077) != 0 && make && ::fchmod(folder.get(), kFolderMode) != 0)
    raise(errno, path);
  return folder;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

void writeAll(int file, std::string_view bytes, const fs::path& path) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(file, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) raise(errno, path);
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

// Puts the new file under `name` only when nothing has the name yet. A link cannot replace a
// file; where the file system has no links, the name is looked at first.
void linkAsNew(int folder, const std::string& temporary, const std::string& name,
               const fs::path& path) {
  if (::linkat(folder, temporary.c_str(), folder, name.c_str(), 0) == 0) {
    ::unlinkat(folder, temporary.c_str(), 0);
    return;
  }
  const int error = errno;
  if (error == EEXIST) {
    ::unlinkat(folder, temporary.c_str(), 0);
    raise(EEXIST, path);
  }
  struct stat status {};
  if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
    ::unlinkat(folder, temporary.c_str(), 0);
    raise(EEXIST, path);
  }
  if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
    const int renameError = errno;
    ::unlinkat(folder, temporary.c_str(), 0);
    raise(renameError, path);
  }
}

}  // namespace

RecordOwner thisRunsOwner() {
  const long pid = static_cast<long>(::getpid());
  return {pid, hostName(), userName(), startedOf(pid)};
}

bool ownerMayRun(const RecordOwner& owner) {
  if (owner.host != hostName()) return true;
  // No process has such a pid; and kill() takes one at or below 0 for a group.
  if (owner.pid <= 0 || owner.pid > std::numeric_limits<pid_t>::max()) return false;
  if (owner.pid == static_cast<long>(::getpid())) return owner.started == startedOf(owner.pid);
  if (::kill(static_cast<pid_t>(owner.pid), 0) != 0 && errno == ESRCH) return false;
  // A process of that pid runs: it is the owner unless it began at another time.
  if (owner.started.empty()) return true;
  const std::string now = startedOf(owner.pid);
  return now.empty() || now == owner.started;
}

std::optional<fs::path> recoveryFolderOfUser() {
  const char* stateHome = std::getenv("XDG_STATE_HOME");
  if (stateHome != nullptr && fs::path(stateHome).is_absolute())
    return fs::path(stateHome) / "quiltworks";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return fs::path(home) / ".local" / "state" / "quiltworks";
  return std::nullopt;
}

std::vector<std::string> PrivateFolder::list(std::string_view suffix, std::size_t limit) const {
  Descriptor folder = openFolder(path_, false);
  std::vector<std::string> names;
  if (!folder.isOpen()) return names;
  const int listed = ::dup(folder.get());
  if (listed < 0) raise(errno, path_);
  DIR* entries = ::fdopendir(listed);
  if (entries == nullptr) {
    ::close(listed);
    raise(errno, path_);
  }
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name.starts_with('.') || !endsWith(name, suffix)) continue;
    names.emplace_back(name);
    // Cut back now and then, so a folder of very many names costs only a few times `limit`.
    if (names.size() > 2 * limit + 16) {
      std::sort(names.begin(), names.end());
      names.resize(limit);
    }
  }
  ::closedir(entries);
  std::sort(names.begin(), names.end());
  if (names.size() > limit) names.resize(limit);
  return names;
}

std::optional<PrivateFileContents> PrivateFolder::read(const std::string& name,
                                                       std::size_t largest) const {
  const fs::path path = path_ / name;
  Descriptor folder = openFolder(path_, false);
  if (!folder.isOpen()) return std::nullopt;
  Descriptor file(
      ::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.isOpen()) {
    if (errno == ENOENT) return std::nullopt;
    raise(errno, path);
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) raise(errno, path);
  if (!S_ISREG(status.st_mode)) raise(EINVAL, path);
  PrivateFileContents contents;
  contents.modified = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(status.st_mtim.tv_sec) +
          std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
  std::array<char, 4096> chunk{};
  while (contents.bytes.size() <= largest) {
    const ssize_t count = ::read(file.get(), chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) raise(errno, path);
    if (count == 0) break;
    contents.bytes.append(chunk.data(), static_cast<std::size_t>(count));
  }
  if (contents.bytes.size() > largest) throw std::length_error(path.string());
  return contents;
}

void PrivateFolder::write(const std::string& name, std::string_view bytes, bool fresh) const {
  const fs::path path = path_ / name;
  Descriptor folder = openFolder(path_, true);
  // The name is this run's own, so a temporary left by a killed write of it is its own too.
  const std::string temporary = "." + name + ".new";
  ::unlinkat(folder.get(), temporary.c_str(), 0);
  Descriptor file(::openat(folder.get(), temporary.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
  if (!file.isOpen()) raise(errno, path);
  try {
    // The mode asked for at the open is narrowed by the umask, never widened: set it whole.
    if (::fchmod(file.get(), kFileMode) != 0) raise(errno, path);
    writeAll(file.get(), bytes, path);
    if (::fsync(file.get()) != 0) raise(errno, path);
    if (file.close() != 0) raise(errno, path);
  } catch (...) {
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    throw;
  }
  if (fresh) {
    linkAsNew(folder.get(), temporary, name, path);
  } else if (::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    raise(error, path);
  }
  // The rename itself is on the disk only once the folder is.
  ::fsync(folder.get());
}

void PrivateFolder::remove(const std::string& name) const {
  Descriptor folder = openFolder(path_, false);
  if (!folder.isOpen()) return;
  if (::unlinkat(folder.get(), name.c_str(), 0) != 0 && errno != ENOENT) raise(errno, path_ / name);
}

}  // namespace qw
