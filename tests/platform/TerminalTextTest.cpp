#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/TerminalText.h"
#include "support/CapturedErrors.h"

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

// The program's lines reach standard error itself, escaped and whole, without iostreams: the
// page's program is built without them, so a silenced std::cerr changes nothing.
TEST(TerminalText, TheProgramsLineReachesStandardErrorWithoutIostreams) {
  const std::string longName(10000, 'a');
  std::streambuf* const kept = std::cerr.rdbuf(nullptr);
  testing::CapturedErrors captured;
  writeProgramLine("reading \x1B[2J" + longName);
  writeErrorLine("QBasic error code 53 ");
  const std::string written = captured.take();
  std::cerr.rdbuf(kept);
  EXPECT_EQ(written, "quiltworks: reading \\x1B[2J" + longName + "\nQBasic error code 53 \n");
}

}  // namespace
}  // namespace qw
