#pragma once

#include <filesystem>

namespace qw {

// The failure code for an error number of the operating system.
int failureCodeForError(int error);

// Raises the failure for an error met on a path from a folder (a descriptor, or AT_FDCWD). A
// missing file whose folder is missing too is reported as a missing path rather than a missing
// file.
[[noreturn]] void raiseFileError(int error, int folder, const std::filesystem::path& path);

}  // namespace qw
