#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/CommandLine.h"

namespace qw::testing {

inline ProgramOptions parsed(std::vector<const char*> arguments) {
  return parseProgramOptions(arguments);
}

// Command lines with a text their refusal must mention.
using Refusals = std::vector<std::pair<std::vector<const char*>, const char*>>;

// Every command line of the table is refused with a message that mentions its text.
inline void expectRefused(const Refusals& table) {
  for (const auto& [arguments, mentions] : table) {
    try {
      parsed(arguments);
      std::string line;
      for (const char* argument : arguments)
        line += std::string(line.empty() ? "" : " ") + argument;
      ADD_FAILURE() << "accepted " << line;
    } catch (const UsageError& error) {
      EXPECT_THAT(error.what(), ::testing::HasSubstr(mentions));
    }
  }
}

}  // namespace qw::testing
