/*
 * Chooses the folder the program works in and, for a start from the menu, fills the user's own
 * folder with the examples it lacks. workFolder keeps the current folder unless menu data is
 * given, no tile is named and the current folder is the home folder. Otherwise ownFolder picks a
 * place under the documents folder or home, and addMissingExamples copies in what is not there
 * yet. A Failure on the way is reported on `errors` and leads back to the current folder.
 */
#include "cli/MenuStart.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Descriptor.h"
#include "platform/Failure.h"
#include "platform/FileErrors.h"
#include "platform/FileNames.h"
#include "platform/ReplacementFile.h"
#include "platform/TerminalText.h"

namespace qw {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOwnFolderName = "Quiltworks";
// The = belongs to the key, so a longer variable name that begins the same way does not match.
constexpr std::string_view kDocumentsKey = "XDG_DOCUMENTS_DIR=";
constexpr std::string_view kHomeVariable = "$HOME";
constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;  // the real one holds a few hundred bytes

// The strings `entry` points to lie in `buffer`, so the path is copied out before the return. For
// an unknown user the call can succeed with `found` null, hence both tests.
std::optional<fs::path> passwordHome() {
  std::vector<char> buffer(16 * 1024);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir || found->pw_dir[0] != '/')
    return std::nullopt;
  return fs::path(found->pw_dir);
}

// The text of a small regular file, or nothing: a FIFO would hold up the start, and a device
// such as /dev/zero never ends.
std::string smallFileText(const fs::path& path) {
  // O_NONBLOCK lets the open of a FIFO return at once. The type is then checked on the open
  // descriptor, so the file tested is the file read.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat status {};
  if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::size_t>(status.st_size) > kMaxUserDirsBytes)
    return {};
  // One byte more than the limit, so a file that outgrew it is noticed and not silently cut off.
  std::string text(kMaxUserDirsBytes + 1, '\0');
  std::size_t length = 0;
  while (length < text.size()) {
    const ssize_t count = ::read(file.get(), text.data() + length, text.size() - length);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    length += static_cast<std::size_t>(count);
  }
  if (length > kMaxUserDirsBytes) return {};  // it grew while being read
  text.resize(length);
  return text;
}

// The value between the quotes, with its backslash escapes taken.
std::optional<std::string> quotedValue(std::string_view text) {
  if (text.size() < 2 || text.front() != '"') return std::nullopt;
  std::string value;
  for (std::size_t at = 1; at < text.size(); ++at) {
    if (text[at] == '"') return value;
    // Steps over the backslash so that the next character is taken as it is, even a quote that
    // would otherwise end the value.
    if (text[at] == '\\' && at + 1 < text.size()) ++at;
    value += text[at];
  }
  return std::nullopt;
}

bool hasEntryNamed(const fs::path& folder, const std::string& name) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (sameNameIgnoringCase(entry.path().filename().string(), name)) return true;
  }
  // A folder that cannot be opened gives an empty loop; without this test it would pass for one
  // that lacks the name.
  if (error) raiseFileError(error.value(), AT_FDCWD, folder);
  return false;
}

// Written whole under a name nothing has yet, or not at all.
void copyAsNewFile(const fs::path& example, const fs::path& target) {
  std::ifstream in(example, std::ios::binary);
  if (!in) raiseFileError(errno, AT_FDCWD, example);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ReplacementFile copy(target);
  copy.write(bytes);
  // An entry that appeared since hasEntryNamed looked is not overwritten.
  copy.commitIfAbsent();
}

// A name of blanks alone counts as no tile. The folders themselves are compared, not their
// spelling, so a home reached through a link matches; an error counts as no match.
bool isMenuStart(const fs::path& current, std::string_view tile, const fs::path& home) {
  std::error_code error;
  return tile.find_first_not_of(' ') == std::string_view::npos &&
         fs::equivalent(current, home, error);
}

}  // namespace

// An unset, empty or relative HOME falls back to the password entry.
std::optional<fs::path> homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return fs::path(home);
  return passwordHome();
}

fs::path installedExamples() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};  // no examples rather than a folder relative to wherever the run is
  // Goes up from the program's own folder: /usr/bin/quiltworks gives
  // /usr/share/quiltworks/examples.
  return program.parent_path().parent_path() / "share" / "quiltworks" / "examples";
}

std::optional<fs::path> documentsFolderIn(std::string_view userDirs, const fs::path& home) {
  std::optional<fs::path> folder;
  while (!userDirs.empty()) {
    // A last line without a newline makes find return npos. The min calls here and below keep each
    // cut inside the text, also for a line of blanks only.
    const std::size_t end = std::min(userDirs.find('\n'), userDirs.size());
    std::string_view line = userDirs.substr(0, end);
    userDirs.remove_prefix(std::min(end + 1, userDirs.size()));
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (!line.starts_with(kDocumentsKey)) continue;
    const std::optional<std::string> value = quotedValue(line.substr(kDocumentsKey.size()));
    if (!value) continue;
    const std::string_view path = *value;
    // The name must end there or go on with a slash, so $HOMEWORK/x is not taken for $HOME.
    if (path.starts_with(kHomeVariable) &&
        (path.size() == kHomeVariable.size() || path[kHomeVariable.size()] == '/')) {
      // relative_path drops the leading slash. With it, joining would discard `home`:
      // "$HOME/Documents" would give /Documents.
      folder = home / fs::path(path.substr(kHomeVariable.size())).relative_path();
    } else if (path.starts_with('/')) {
      folder = fs::path(path);
    }
  }
  return folder;  // the last one counts, as a shell reading the file would take it
}

fs::path ownFolder(const fs::path& home) {
  const std::optional<fs::path> documents =
      documentsFolderIn(smallFileText(home / ".config" / "user-dirs.dirs"), home);
  std::error_code error;
  // The documents folder has to exist already, because addMissingExamples creates only the last
  // level.
  if (documents && fs::is_directory(*documents, error)) return *documents / kOwnFolderName;
  return home / kOwnFolderName;
}

void addMissingExamples(const fs::path& folder, const fs::path& examples) {
  std::error_code error;
  // A folder that is already there is no error.
  fs::create_directory(folder, error);
  if (error) raiseFileError(error.value(), AT_FDCWD, folder);
  std::vector<fs::path> sources;
  // An examples folder that is missing, or the empty path from installedExamples, gives no sources
  // and so no copies, without a failure.
  for (const auto& entry : fs::directory_iterator(examples, error)) {
    if (entry.is_regular_file(error)) sources.push_back(entry.path());
  }
  for (const fs::path& example : sources) {
    const std::string name = example.filename().string();
    // Asked afresh for each example, so of two whose names differ only in case just the first is
    // copied.
    if (!hasEntryNamed(folder, name)) copyAsNewFile(example, folder / name);
  }
}

fs::path workFolder(const fs::path& current, std::string_view tile,
                    const std::optional<MenuStart>& menu, std::ostream& errors) {
  if (!menu || !isMenuStart(current, tile, menu->home)) return current;
  const fs::path own = ownFolder(menu->home);
  try {
    addMissingExamples(own, menu->examples);
  } catch (const Failure& failure) {
    writeErrorLine(errors, "quiltworks: cannot make " + own.string() + ": " +
                               std::string(failureMessage(failure.code())) + " (" +
                               std::to_string(failure.code()) + "); working in " +
                               current.string());
    // Examples copied before the failure stay where they are.
    return current;
  }
  return own;
}

}  // namespace qw
