// The README's key table and the manual page's key section are the key table's rows as they name
// and explain their keys. With QUILTWORKS_UPDATE_KEYS=1 in the environment (`make key-reference`)
// the test writes the rows into both instead.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "app/KeyTable.h"

namespace qw {
namespace {

const std::filesystem::path kSourceDir = QUILTWORKS_SOURCE_DIR;

std::string titleOf(const KeyBinding& row) {
  std::string title(row.title);
  if (row.snapshot) title += " (snapshot)";
  return title;
}

std::string readmeRows() {
  std::string rows = "| Key | Command | What it does |\n|---|---|---|\n";
  for (const KeyBinding& row : keyTable()) {
    rows += "| " + std::string(row.keyName) + " | " + titleOf(row) + " | " +
            std::string(row.explanation) + " |\n";
  }
  return rows;
}

// Text as troff prints it: hyphens as minus signs, the arrows and other signs by their names,
// and a line that would start with a control character made plain.
std::string troff(std::string_view text) {
  static const std::map<std::string_view, std::string_view> kSpecial{
      {"-", "\\-"},   {"\\", "\\e"},  {"↑", "\\(ua"}, {"↓", "\\(da"},
      {"←", "\\(<-"}, {"→", "\\(->"}, {"–", "\\(en"}, {"×", "\\(mu"}};
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    bool replaced = false;
    for (const auto& [from, to] : kSpecial) {
      if (text.substr(at, from.size()) == from) {
        out += to;
        at += from.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[at++];
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string manualRows() {
  std::string rows;
  bool first = true;
  for (const KeyBinding& row : keyTable()) {
    std::string title = titleOf(row);
    title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    rows += std::exchange(first, false) ? ".TP 12\n" : ".TP\n";
    rows += ".B " + troff(row.keyName) + "\n" + troff(title + ": " + std::string(row.explanation)) +
            ".\n";
  }
  return rows;
}

std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Checks, or with QUILTWORKS_UPDATE_KEYS rewrites, the part of the file between the two marker
// lines.
void expectSection(const std::filesystem::path& path, std::string_view begin, std::string_view end,
                   const std::string& rows) {
  std::string text = contentsOf(path);
  const std::size_t first = text.find(begin);
  ASSERT_NE(first, std::string::npos) << path << " has no line " << begin;
  const std::size_t from = text.find('\n', first) + 1;
  const std::size_t to = text.find(end, from);
  ASSERT_NE(to, std::string::npos) << path << " has no line " << end;
  if (std::getenv("QUILTWORKS_UPDATE_KEYS") != nullptr) {
    text.replace(from, to - from, rows);
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  EXPECT_EQ(text.substr(from, to - from), rows)
      << path << " does not show the key table; `make key-reference` writes it";
}

TEST(KeyReference, ReadmeShowsTheKeyTable) {
  expectSection(kSourceDir / "README.md", "<!-- key table -->", "<!-- end of key table -->",
                readmeRows());
}

TEST(KeyReference, ManualPageShowsTheKeyTable) {
  expectSection(kSourceDir / "share" / "quiltworks.1.in", ".\\\" key table",
                ".\\\" end of key table", manualRows());
}

}  // namespace
}  // namespace qw
