#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/KeyTable.h"
#include "editor/Keys.h"
#include "script/KeyScript.h"
#include "script/ScriptSource.h"

namespace qw {
namespace {

// A key reference name as the key the main loop leaves in LastKey, through the script language.
std::string keyOf(const std::string& name) {
  static const std::map<std::string, std::string> kTokens{
      {"↑", "<up>"},           {"↓", "<down>"},
      {"←", "<left>"},         {"→", "<right>"},
      {"SPACE", "<space>"},    {"TAB", "<tab>"},
      {"BACKSPACE", "<bs>"},   {"ESC", "<esc>"},
      {"<", "<lt>"},           {">", "<gt>"},
      {"Ctrl+Z", "<ctrl-z>"},  {"Ctrl+Y", "<ctrl-y>"},
      {"Alt+↑", "<alt-up>"},   {"Alt+↓", "<alt-down>"},
      {"Alt+←", "<alt-left>"}, {"Alt+→", "<alt-right>"},
      {"Alt+I", "<alt-i>"},    {"Alt+Q", "<alt-q>"}};
  const auto token = kTokens.find(name);
  std::string script = token != kTokens.end() ? token->second : name;
  if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1])))
    script = "<f" + name.substr(1) + ">";
  KeyScript keys(scriptText(script));
  const std::optional<ScriptToken> key = keys.next();
  EXPECT_TRUE(key && !keys.next()) << name << " is not one key";
  return key ? keys::upperCased(key->key) : std::string();
}

// The README and the manual page show each row under its key name: that name must be its key.
TEST(KeyTable, EachRowIsNamedByItsKey) {
  for (const KeyBinding& row : keyTable()) {
    EXPECT_EQ(keyOf(std::string(row.keyName)), row.key) << row.name << " is named " << row.keyName;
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
