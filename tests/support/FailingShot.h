#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qw::testing {

// Keeps a shot of a failing test where it can be looked at: NAME-ACTUAL.png in the working folder.
inline void keepShotOnFailure(const std::filesystem::path& folder, const std::string& name) {
  if (!::testing::Test::HasFailure()) return;
  std::error_code ignored;
  std::filesystem::copy_file(folder / name,
                             std::filesystem::path(name).stem().string() + "-ACTUAL.png",
                             std::filesystem::copy_options::overwrite_existing, ignored);
}

}  // namespace qw::testing
