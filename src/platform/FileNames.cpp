/*
 * Matches names against what folders really hold, ignoring ASCII case, and lists folders.
 * Resolving a name first tries the whole of it as one entry of the folder; failing that, it is
 * split at separators and walked component by component, and a folder is listed only when a
 * component has no exact entry. Lookups go through a folder descriptor, which the system ignores
 * for a path that starts at the root. Nothing is cached, so each call sees the folder as it is at
 * that moment.
 */
#include "platform/FileNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "platform/AsciiCase.h"
#include "platform/Failure.h"
#include "platform/FileErrors.h"

namespace qw {
namespace {

namespace fs = std::filesystem;

// Unsigned, so that bytes above 127 sort after the ASCII ones whether or not char is signed.
unsigned char foldCase(char c) {
  return static_cast<unsigned char>(lowerCaseAscii(c));
}

bool isSeparator(char c) {
  return c == '/' || c == '\\';
}

bool isDotComponent(std::string_view component) {
  return component == "." || component == "..";
}

// The components of a name. "." and ".." are kept for the file system to apply: a name typed
// by the user may reach beyond the folder, as a path on the command line does.
std::vector<std::string> splitComponents(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) throw Failure(kBadFileName);
  std::vector<std::string> components;
  std::size_t start = 0;
  // The bound includes name.size(), where the component is empty and dropped, as are those between
  // doubled separators: "a//b\" gives "a" and "b". When no separator is left, end is name.size()
  // and start moves one past it, which ends the loop.
  while (start <= name.size()) {
    const auto end = std::find_if(name.begin() + start, name.end(), isSeparator) - name.begin();
    const std::string_view component = name.substr(start, end - start);
    if (!component.empty()) components.emplace_back(component);
    start = static_cast<std::size_t>(end) + 1;
  }
  return components;
}

std::vector<std::string> nameComponents(std::string_view name) {
  std::vector<std::string> components = splitComponents(name);
  // A name made only of separators, such as "/", has no components and names no file;
  // resolveFolderName skips this check because a folder may be named so.
  if (components.empty() || isDotComponent(components.back())) throw Failure(kBadFileName);
  return components;
}

bool existsAt(int folder, const fs::path& path) {
  struct stat status {};
  // The link itself is looked at, not its target, so a symbolic link that leads nowhere still
  // counts as an entry.
  return ::fstatat(folder, pathFromFolder(path), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// The entry of the folder that a component names, if any.
std::optional<std::string> findEntry(int folder, const fs::path& within,
                                     const std::string& component) {
  if (existsAt(folder, within / component)) return component;
  std::optional<std::string> best;
  for (std::string& entry : readFolder(folder, within).names) {
    // The smallest match by bytes wins, so the result does not depend on the order the system
    // lists entries in: for "map.tsv", "MAP.tsv" is taken before "Map.tsv".
    if (sameNameIgnoringCase(entry, component) && (!best || entry < *best)) best = std::move(entry);
  }
  return best;
}

bool endsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  return name.size() >= suffix.size() &&
         sameNameIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

// A name given whole, when it is an entry of the folder: a listed name is never a path.
bool isEntryOf(int folder, std::string_view name) {
  // An empty name has to stop here, since pathFromFolder would make it ".", which exists, and a
  // NUL would cut the name short in the system call. A backslash is let through because a file
  // name may hold one.
  if (name.empty() || name.find('/') != std::string_view::npos || isDotComponent(name) ||
      name.find('\0') != std::string_view::npos)
    return false;
  return existsAt(folder, fs::path(name));
}

bool isRegularFileAt(int folder, const std::string& name) {
  struct stat status {};
  // Links are followed here, unlike in existsAt, so a link to a regular file is listed too.
  return ::fstatat(folder, name.c_str(), &status, 0) == 0 && S_ISREG(status.st_mode);
}

struct FolderCloser {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

}  // namespace

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return foldCase(x) == foldCase(y); });
}

bool nameLess(std::string_view a, std::string_view b) {
  const auto folded = [](char x, char y) { return foldCase(x) < foldCase(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
  // Reached only when the names differ at most in case; the byte comparison then puts "A" before
  // "a".
  return a < b;
}

const char* pathFromFolder(const fs::path& path) {
  return path.empty() ? "." : path.c_str();
}

FolderEntries readFolder(int from, const fs::path& folder) {
  FolderEntries entries;
  const int descriptor = ::openat(from, pathFromFolder(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    entries.error = errno;
    return entries;
  }
  const std::unique_ptr<DIR, FolderCloser> listing(::fdopendir(descriptor));
  if (!listing) {
    // Saved before the close, which may set errno itself. The descriptor is closed by hand only on
    // this path: once fdopendir succeeds, closedir closes it.
    entries.error = errno;
    ::close(descriptor);
    return entries;
  }
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared before each call because storing the previous name may have changed it.
    errno = 0;
    const dirent* entry = ::readdir(listing.get());
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (!isDotComponent(name)) entries.names.emplace_back(name);
  }
  entries.error = errno;
  return entries;
}

namespace {

// The components matched one by one, from the root when the name starts with a separator.
fs::path resolveComponents(int folder, std::string_view name,
                           const std::vector<std::string>& components) {
  fs::path resolved = isSeparator(name.front()) ? fs::path("/") : fs::path();
  bool existing = true;  // once a component matches nothing, no later one can match
  for (const std::string& component : components) {
    // A dot component leaves existing as it was, so once "new" has matched nothing, "new/../a.tsv"
    // keeps "a.tsv" as given, even if "A.tsv" is there.
    if (isDotComponent(component)) {
      resolved /= component;
      continue;
    }
    std::optional<std::string> entry;
    if (existing) entry = findEntry(folder, resolved, component);
    existing = entry.has_value();
    resolved /= entry.value_or(component);
  }
  return resolved;
}

}  // namespace

fs::path resolveName(int folder, std::string_view name) {
  if (isEntryOf(folder, name)) return fs::path(name);
  return resolveComponents(folder, name, nameComponents(name));
}

fs::path resolveFolderName(int folder, std::string_view name) {
  return resolveComponents(folder, name, splitComponents(name));
}

bool hasEntryNamed(int folder, std::string_view name) {
  return isEntryOf(folder, name);
}

std::vector<std::string> listMatchingNames(int folder, std::string_view suffix) {
  FolderEntries entries = readFolder(folder, fs::path());
  // A listing cut short fails as a whole instead of passing for a complete one.
  if (entries.error != 0) raiseFileError(entries.error, folder, fs::path());
  std::vector<std::string> names;
  for (std::string& name : entries.names) {
    if (name.front() == '.' || !endsWithIgnoringCase(name, suffix) ||
        !isRegularFileAt(folder, name))
      continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return nameLess(a, b); });
  return names;
}

}  // namespace qw
