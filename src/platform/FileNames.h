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

// The path of a name inside the folder. A name that is itself an entry of the folder (as every
// listed name is, "back\slash.tsv" included) is that entry. Otherwise '/' and '\' both separate
// components, and each component matches an existing entry without case (the exact entry
// first, else the first matching one in sorted order); components that match nothing keep the
// name as given. A name that is empty, holds a NUL byte or ends in "." or ".." fails with 64.
std::filesystem::path resolveName(const std::filesystem::path& folder, std::string_view name);

// The regular, non-hidden files of the folder whose names end in the suffix (without case),
// sorted by nameLess.
std::vector<std::string> listMatchingNames(const std::filesystem::path& folder,
                                           std::string_view suffix);

}  // namespace qw
