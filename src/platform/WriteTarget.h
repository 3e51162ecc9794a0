#pragma once

#include <filesystem>
#include <string>

#include "platform/Descriptor.h"

namespace qw {

// Where a save lands: the folder that holds the file, held open, and the file's name in it.
struct WriteTarget {
  Descriptor folder;
  std::string name;
  std::filesystem::path folderPath;  // the folder, as a path from where the target was named
};

// The file that a path from a folder (a descriptor, or AT_FDCWD) names once every symbolic link
// on its last step is followed; the path's own file when it is no link (or names nothing yet).
// A link in a sticky, world-writable folder such as /tmp is followed only when it belongs to the
// user or to the folder's owner, the kernel's protected_symlinks rule, so that another user's
// link there cannot lead a save elsewhere (70). A link to a folder is refused (75).
WriteTarget followLinks(int from, const std::filesystem::path& path);

}  // namespace qw
