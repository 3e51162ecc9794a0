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

// The path of a name inside the folder. Each component matches an existing entry without case
// (the exact entry first, else the first matching one in sorted order); components that match
// nothing keep the name as given. '/' and '\' both separate components. A name that is empty,
// holds a NUL byte, starts at the root or climbs out of the folder fails with 64.
std::filesystem::path resolveName(const std::filesystem::path& folder, std::string_view name);

// The regular, non-hidden files of the folder whose names end in the suffix (without case),
// sorted by nameLess, leaving out the excluded path and names a listing line cannot hold.
std::vector<std::string> listMatchingNames(const std::filesystem::path& folder,
                                           std::string_view suffix,
                                           const std::filesystem::path& excluded);

}  // namespace qw
