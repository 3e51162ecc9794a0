#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Descriptor.h"
#include "platform/TerminalText.h"
#include "support/CapturedErrors.h"

namespace qw {
namespace {

// Texts and how standard error shows them.
const std::vector<std::pair<std::string, std::string>>& escapes() {
  static const std::vector<std::pair<std::string, std::string>> table = {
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
  return table;
}

TEST(TerminalText, ControlCharactersAreEscapedAndTheRestIsKept) {
  for (const auto& [text, shown] : escapes())
    EXPECT_EQ(escapeControlCharacters(text), shown) << shown;
}

TEST(TerminalText, ASinkGetsTheLineAStreamGets) {
  for (const auto& [text, shown] : escapes()) {
    std::ostringstream stream;
    writeErrorLine(stream, text);
    std::string sunk;
    writeErrorLine([&sunk](std::string_view bytes) { sunk += bytes; }, text);
    EXPECT_EQ(sunk, stream.str()) << shown;
    EXPECT_EQ(sunk, shown + "\n");
  }
}

// Standard error is unbuffered: the line is in the file before anything is flushed.
TEST(TerminalText, StandardErrorGetsTheLineAtOnce) {
  std::string path = ::testing::TempDir() + "quiltworks-stderr-XXXXXX";
  const Descriptor file(::mkstemp(path.data()));
  ASSERT_TRUE(file.isOpen());
  std::fflush(stderr);
  const Descriptor saved(::dup(STDERR_FILENO));
  ASSERT_TRUE(saved.isOpen());
  ASSERT_EQ(::dup2(file.get(), STDERR_FILENO), STDERR_FILENO);
  writeErrorLine(standardError(), "quiltworks: \x1B[2J here");
  std::array<char, 64> read{};
  const ssize_t count = ::pread(file.get(), read.data(), read.size(), 0);
  ::dup2(saved.get(), STDERR_FILENO);
  ::unlink(path.c_str());
  ASSERT_GE(count, 0);
  EXPECT_EQ(std::string(read.data(), static_cast<std::size_t>(count)),
            "quiltworks: \\x1B[2J here\n");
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
