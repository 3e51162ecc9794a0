#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace qw {

// The names the native listing gives for a pattern ("*.tsv", "*.gif"), read back from the
// temporary listing file as the picker and the credits read it; the file is deleted.
std::vector<std::string> listFiles(Platform& platform, std::string_view pattern);

struct PickedFile {
  enum class Outcome { Chosen, Cancelled, NoNames };
  Outcome outcome = Outcome::NoNames;
  std::string name;  // the entry as listed, for Chosen
};

// The five-row file picker over the files matching the pattern. Does not clear the screen
// when it returns.
PickedFile pickFile(Platform& platform, std::string_view pattern, std::string_view title,
                    int titleColumn, std::span<const std::string_view> extraLines = {});

}  // namespace qw
