#pragma once

#include <filesystem>
#include <string_view>

namespace qw {

// The program: parses the command line, starts the window or the headless runner and returns
// the exit status (0 after the credits or the script's end, 1 after a failure report, 2 for a
// bad option or script).
int runApplication(int argc, char** argv);

// The editor run headless over a folder with a key script, in this process; the exit status.
// Relative paths of <shot:...> and <state:...> tokens are taken from the folder.
int runHeadless(const std::filesystem::path& folder, std::string_view script,
                std::string_view commandLine = {});

// The same run keeping its unsaved tile in a folder of records, as the window does.
int runHeadlessKeepingRecords(const std::filesystem::path& folder, std::string_view script,
                              const std::filesystem::path& records);

}  // namespace qw
