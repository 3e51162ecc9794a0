/*
 * Holds the program's key table against the key reference in the README, in both directions. The
 * names in the README's table are translated through the script language into the key strings the
 * table uses, and the two sets are compared. A last test looks at the table alone for rows that
 * share a key, a name or a command.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/KeyTable.h"
#include "editor/Keys.h"
#include "platform/KeyScript.h"
#include "platform/ScriptSource.h"

namespace qw {
namespace {

// The key names in the first column of the README's key reference ("SPACE", "F2", "<", and
// the four arrows in one cell).
std::vector<std::string> readmeKeyNames() {
  std::ifstream readme(std::filesystem::path(QUILTWORKS_SOURCE_DIR) / "README.md");
  std::vector<std::string> names;
  std::string line;
  // Ends at the table's header or at the end of the file, so a missing README or a reworded header
  // gives an empty list, which the count in the test below catches.
  while (std::getline(readme, line) && line.rfind("| Key | Command |", 0) != 0) {
  }
  std::getline(readme, line);  // the header's rule
  while (std::getline(readme, line) && line.rfind("| ", 0) == 0) {
    // From "| F2 | ..." this takes "F2": the text after the first two characters, up to the next "
    // |".
    const std::string cell = line.substr(2, line.find(" |", 2) - 2);
    for (std::size_t at = 0; at < cell.size();) {
      // The last name has no blank after it; min turns npos into the cell's size, and the step
      // past it ends the loop.
      const std::size_t end = std::min(cell.find(' ', at), cell.size());
      names.push_back(cell.substr(at, end - at));
      at = end + 1;
    }
  }
  return names;
}

// A README key name as the key the main loop leaves in LastKey, through the script language.
std::string keyOf(const std::string& name) {
  static const std::map<std::string, std::string> kTokens{
      {"↑", "<up>"},        {"↓", "<down>"},  {"←", "<left>"},       {"→", "<right>"},
      {"SPACE", "<space>"}, {"TAB", "<tab>"}, {"BACKSPACE", "<bs>"}, {"ESC", "<esc>"},
      {"<", "<lt>"},        {">", "<gt>"},    {"Alt+I", "<alt-i>"}};
  const auto token = kTokens.find(name);
  std::string script = token != kTokens.end() ? token->second : name;
  // The digit tells "F2", which becomes "<f2>", from the plain letter F.
  if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1])))
    script = "<f" + name.substr(1) + ">";
  KeyScript keys(scriptText(script));
  const std::optional<ScriptToken> key = keys.next();
  EXPECT_TRUE(key && !keys.next()) << name << " is not one key";
  return key ? keys::upperCased(key->key) : std::string();
}

TEST(KeyTable, BindsExactlyTheKeysOfTheReadmesKeyReference) {
  const std::vector<std::string> names = readmeKeyNames();
  // Stops here, since a short list would blame the table for keys that were merely not read.
  ASSERT_EQ(names.size(), 42u) << "the README's key reference was not found whole";
  std::set<std::string> documented;
  for (const std::string& name : names) documented.insert(keyOf(name));
  EXPECT_EQ(documented.size(), names.size()) << "two README rows name the same key";
  std::set<std::string> bound;
  for (const KeyBinding& row : keyTable()) {
    bound.insert(row.key);
    EXPECT_TRUE(documented.count(row.key)) << row.name << " is bound to an undocumented key";
  }
  for (const std::string& name : names) {
    EXPECT_TRUE(bound.count(keyOf(name))) << name << " runs no command";
  }
}

// Each key runs one command only, and no command is reachable under two keys.
TEST(KeyTable, EachKeyAndEachCommandOnce) {
  std::set<std::string> keys;
  std::set<std::string_view> names;
  std::set<Command> commands;
  for (const KeyBinding& row : keyTable()) {
    EXPECT_TRUE(keys.insert(row.key).second) << row.name << " shares its key";
    EXPECT_TRUE(names.insert(row.name).second) << row.name << " appears twice";
    EXPECT_TRUE(commands.insert(row.command).second) << row.name << " shares its command";
  }
}

}  // namespace
}  // namespace qw
