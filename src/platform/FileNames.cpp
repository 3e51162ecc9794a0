#include "platform/FileNames.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "platform/AsciiCase.h"
#include "platform/Failure.h"
#include "platform/FileErrors.h"

namespace qw {
namespace {

namespace fs = std::filesystem;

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
std::vector<std::string> nameComponents(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) throw Failure(kBadFileName);
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= name.size()) {
    const auto end = std::find_if(name.begin() + start, name.end(), isSeparator) - name.begin();
    const std::string_view component = name.substr(start, end - start);
    if (!component.empty()) components.emplace_back(component);
    start = static_cast<std::size_t>(end) + 1;
  }
  if (components.empty() || isDotComponent(components.back())) throw Failure(kBadFileName);
  return components;
}

// The entry of the folder that a component names, if any.
std::optional<std::string> findEntry(const fs::path& folder, const std::string& component) {
  std::error_code error;
  if (fs::exists(fs::symlink_status(folder / component, error))) return component;
  std::optional<std::string> best;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (sameNameIgnoringCase(entry, component) && (!best || entry < *best)) best = std::move(entry);
  }
  return best;
}

bool endsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  return name.size() >= suffix.size() &&
         sameNameIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

// A name given whole, when it is an entry of the folder: a listed name is never a path.
bool isEntryOf(const fs::path& folder, std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos || isDotComponent(name))
    return false;
  std::error_code error;
  return fs::exists(fs::symlink_status(folder / name, error));
}

}  // namespace

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return foldCase(x) == foldCase(y); });
}

bool nameLess(std::string_view a, std::string_view b) {
  const auto folded = [](char x, char y) { return foldCase(x) < foldCase(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
  return a < b;
}

fs::path resolveName(const fs::path& folder, std::string_view name) {
  if (name.find('\0') == std::string_view::npos && isEntryOf(folder, name)) return folder / name;
  fs::path resolved = isSeparator(name.front()) ? fs::path("/") : folder;
  bool existing = true;  // once a component matches nothing, no later one can match
  for (const std::string& component : nameComponents(name)) {
    if (isDotComponent(component)) {
      resolved /= component;
      continue;
    }
    std::optional<std::string> entry;
    if (existing) entry = findEntry(resolved, component);
    existing = entry.has_value();
    resolved /= entry.value_or(component);
  }
  return resolved;
}

std::vector<std::string> listMatchingNames(const fs::path& folder, std::string_view suffix) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; it != end; it.increment(error)) {
    if (error) break;
    std::string name = it->path().filename().string();
    std::error_code ignored;
    if (name.front() == '.' || !endsWithIgnoringCase(name, suffix) || !it->is_regular_file(ignored))
      continue;
    names.push_back(std::move(name));
  }
  if (error) raiseFileError(error.value(), folder);
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return nameLess(a, b); });
  return names;
}

}  // namespace qw
