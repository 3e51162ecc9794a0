#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/TerminalText.h"

namespace qw {
namespace {

TEST(TerminalText, ControlCharactersAreEscapedAndTheRestIsKept) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {"CAVE.TSV", "CAVE.TSV"},
      {"\x1B[2JCAVE.TSV", "\\x1B[2JCAVE.TSV"},
      {"a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
      {std::string("nul\0.tsv", 8), "nul\\x00.tsv"},
      {"\x7F", "\\x7F"},
      {"\xC2\x9B"
       "31m",
       "\\xC2\\x9B31m"},  // CSI as a UTF-8 C1 control
      {"\xC2\x85", "\\xC2\\x85"},
      {"caf\xC3\xA9 \xC2\xA0\xE2\x82\xAC.tsv", "caf\xC3\xA9 \xC2\xA0\xE2\x82\xAC.tsv"},
      {"..\\SKY", "..\\SKY"},
      {"end\xC2", "end\xC2"},
      {"", ""},
  };
  for (const auto& [text, shown] : table) EXPECT_EQ(escapeControlCharacters(text), shown) << shown;
}

}  // namespace
}  // namespace qw
