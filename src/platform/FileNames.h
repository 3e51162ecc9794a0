#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qw {

// Whether two names are equal when ASCII letters are compared without case.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// Orders names without case first, then exactly, so the order is total.
bool nameLess(std::string_view a, std::string_view b);

// The path of a name inside the folder (a descriptor, or AT_FDCWD), relative to it unless the
// name starts at the root. A name that is itself an entry of the folder (as every listed name
// is, "back\slash.tsv" included) is that entry. Otherwise '/' and '\' both separate
// components, and each component matches an existing entry without case (the exact entry
// first, else the first matching one in sorted order); components that match nothing keep the
// name as given. A name that is empty, holds a NUL byte or ends in "." or ".." fails with 64.
std::filesystem::path resolveName(int folder, std::string_view name);

// The same for a folder's name, which may end in a separator, "." or "..": "tiles/", "../",
// "/" (the root).
std::filesystem::path resolveFolderName(int folder, std::string_view name);

// Whether the folder has an entry of exactly this name (no path).
bool hasEntryNamed(int folder, std::string_view name);

// The regular, non-hidden files of the folder whose names end in the suffix (without case),
// sorted by nameLess.
std::vector<std::string> listMatchingNames(int folder, std::string_view suffix);

// The names of the entries of a folder reached by a path from another (its descriptor, or
// AT_FDCWD), "." and ".." left out, and the error number that cut the reading short (0 for
// none).
struct FolderEntries {
  std::vector<std::string> names;
  int error = 0;
};
FolderEntries readFolder(int from, const std::filesystem::path& folder);

// A path as the *at() calls take it: "." for the folder itself.
const char* pathFromFolder(const std::filesystem::path& path);

}  // namespace qw
