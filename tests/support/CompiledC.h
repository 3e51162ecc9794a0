#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace qw::testing {

// Compiles the source, a C or C++ file named `sourceName` in the folder, with the compiler (cc
// or c++) and the flags, links it and runs it, each step under `timeout`, inside the time a test
// gives a child program; its output. A compiler's complaint, even a warning, fails the test.
inline std::string compileAndRun(const TempFolder& folder, const std::string& source,
                                 std::vector<std::string> flags, const std::string& compiler = "cc",
                                 const std::string& sourceName = "main.c") {
  folder.write(sourceName, source);
  std::vector<std::string> command = {"timeout", "--kill-after=5", "20", compiler};
  command.insert(command.end(), flags.begin(), flags.end());
  command.insert(command.end(), {"-o", "main", sourceName});
  const ProgramResult compiled = runCommand(folder.path(), command);
  EXPECT_EQ(compiled.status, 0) << compiled.err;
  EXPECT_EQ(compiled.err, "");
  if (compiled.status != 0) return {};
  const ProgramResult ran =
      runCommand(folder.path(), {"timeout", "--kill-after=5", "10", (folder / "main").string()});
  EXPECT_EQ(ran.status, 0) << ran.err;
  return ran.out;
}

}  // namespace qw::testing
