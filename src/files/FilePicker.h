#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace qw {

struct PickedFile {
  enum class Outcome { Chosen, Cancelled, NoNames };
  Outcome outcome = Outcome::NoNames;
  std::string name;  // the entry as listed, for Chosen
};

// The five-row file picker over the files matching the pattern ("*.tsv", "*.gif"), listed in
// memory. Does not clear the screen when it returns.
PickedFile pickFile(Platform& platform, std::string_view pattern, std::string_view title,
                    int titleColumn, std::span<const std::string_view> extraLines = {});

// The same over names already listed.
PickedFile pickListedFile(Platform& platform, const std::vector<std::string>& names,
                          std::string_view title, int titleColumn,
                          std::span<const std::string_view> extraLines = {});

// The listed names as the picker shows them: a name of up to 12 characters as it is, a longer
// one in the old short form, its first six characters, "~" and a number, and the first three
// of its extension, upper-cased ("LONGNA~1.TSV"). The number counts the long names sharing
// those characters in list order, passing over any form that a shown name already has, so no
// two names look the same.
std::vector<std::string> shownNames(const std::vector<std::string>& names);

}  // namespace qw
