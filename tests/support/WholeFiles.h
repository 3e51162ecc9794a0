#pragma once

#include <string>
#include <string_view>

#include "platform/Files.h"

namespace qw::testing {

// Writes a whole file through the program's file services: opened for writing, written and
// committed, as a save does.
inline void writeWholeFile(Files& files, std::string_view name, std::string_view bytes) {
  files.openForWriting(name);
  files.writeText(bytes);
  files.closeAllFiles();
}

// Reads a whole file back through the program's file services, opened for bytes (which commits
// a file being written) and read to its end; closed again after.
inline std::string readWholeFile(Files& files, std::string_view name) {
  files.openForBytes(name);
  std::string bytes;
  for (;;) {
    const std::string chunk = files.readBytes(64 * 1024);
    bytes += chunk;
    if (chunk.empty()) break;
  }
  files.closeAllFiles();
  return bytes;
}

}  // namespace qw::testing
