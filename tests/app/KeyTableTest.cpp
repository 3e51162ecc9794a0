#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/KeyTable.h"
#include "cli/Application.h"
#include "editor/Keys.h"
#include "platform/Screen.h"
#include "platform/VectorFont.h"
#include "script/KeyScript.h"
#include "script/ScriptSource.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

// A key reference name as the key the main loop leaves in LastKey, through the script language.
std::string keyOf(const std::string& name) {
  static const std::map<std::string, std::string> kTokens{
      {"↑", "<up>"},           {"↓", "<down>"},          {"←", "<left>"},
      {"→", "<right>"},        {"SPACE", "<space>"},     {"TAB", "<tab>"},
      {"BACKSPACE", "<bs>"},   {"ESC", "<esc>"},         {"<", "<lt>"},
      {">", "<gt>"},           {"Ctrl+Z", "<ctrl-z>"},   {"Ctrl+Y", "<ctrl-y>"},
      {"Ctrl+S", "<ctrl-s>"},  {"Alt+↑", "<alt-up>"},    {"Alt+↓", "<alt-down>"},
      {"Alt+←", "<alt-left>"}, {"Alt+→", "<alt-right>"}, {"Alt+I", "<alt-i>"},
      {"Alt+Q", "<alt-q>"}};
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

// Each key runs one command only, and no command is reachable under two keys but the chords
// listed here, each under the key it stands for.
TEST(KeyTable, EachKeyAndEachCommandOnce) {
  const std::map<std::string_view, std::string_view> kChordOf{{"Ctrl+S", "S"}};
  std::set<std::string> keys;
  std::map<Command, const KeyBinding*> firstRowOf;
  std::set<std::string_view> names;
  for (const KeyBinding& row : keyTable()) {
    EXPECT_TRUE(keys.insert(row.key).second) << row.name << " shares its key";
    const auto [first, isNew] = firstRowOf.emplace(row.command, &row);
    const auto chord = kChordOf.find(row.keyName);
    if (chord == kChordOf.end()) {
      EXPECT_TRUE(isNew) << row.name << " shares its command";
      EXPECT_TRUE(names.insert(row.name).second) << row.name << " appears twice";
    } else {
      EXPECT_FALSE(isNew) << row.keyName << " runs no other key's command";
      EXPECT_EQ(first->second->keyName, chord->second) << row.keyName;
      EXPECT_EQ(first->second->name, row.name) << row.keyName;
      EXPECT_EQ(first->second->goesOnAfterFileFailure, row.goesOnAfterFileFailure) << row.keyName;
      EXPECT_EQ(first->second->then, row.then) << row.keyName;
    }
  }
}

// ? explains each key of the table but those listed: the arrows, which it never explained, and
// F1, which ends it. Each line stands whole on the screen, under the tile.
TEST(KeyTable, EachKeyHasItsKeyHelpButTheListedOnes) {
  const std::set<std::string_view> kWithoutHelp{"↑", "↓", "←", "→", "F1"};
  for (const KeyBinding& row : keyTable()) {
    EXPECT_EQ(row.keyHelp.lines.empty(), kWithoutHelp.contains(row.keyName)) << row.keyName;
    int topY = 120;
    for (const std::string_view line : row.keyHelp.lines) {
      const TextBounds bounds = textBounds(line, row.keyHelp.originX, topY, 7);
      EXPECT_GE(bounds.left, 0) << row.keyName << ": " << line;
      EXPECT_LE(bounds.right, Screen::kWidth - 1) << row.keyName << ": " << line;
      topY += 8;
    }
  }
}

// Ctrl+S is S's chord: each script leaves the same files and state with either key.
TEST(KeyTable, CtrlSSavesAsSDoes) {
  const std::string tile = [] {
    std::string file;
    for (int row = 0; row < 15; ++row) file += "7,7,7,7,7,7,7,7,7,7,7,7,7,7,7\r\n";
    return file;
  }();
  struct Case {
    std::string commandLine;
    std::string keys;  // SAVE stands for the key
  };
  const std::vector<Case> cases = {
      {"", "<space>SAVEFOO<enter>N"},              // untitled: the save-as dialogue
      {"cave", "<space>SAVE"},                     // the tile's own file
      {"cave", "<space>ANEW<enter>N<space>SAVE"},  // the file saved as
  };
  for (const Case& test : cases) {
    std::map<std::string, std::string> outcome;
    for (const std::string key : {"S", "<ctrl-s>"}) {
      testing::TempFolder folder;
      folder.write("CAVE.TSV", tile);
      std::string script = test.keys;
      script.replace(script.find("SAVE"), 4, key);
      ASSERT_EQ(runHeadless(folder.path(), "x" + script + "<state:end.json>", test.commandLine), 0);
      std::string files;
      for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name != "end.json") files += name + ":" + folder.read(name) + "\n";
      }
      // The dump without the two fields that name the key itself.
      std::string dump = folder.read("end.json");
      for (const char* field : {"\"LastKey\"", "\"PrevKey\""}) {
        const auto at = dump.find(field);
        ASSERT_NE(at, std::string::npos) << field;
        dump.erase(at, dump.find('\n', at) - at);
      }
      outcome[key] = files + dump;
    }
    EXPECT_EQ(outcome["S"], outcome["<ctrl-s>"]) << test.keys;
    EXPECT_NE(outcome["S"].find(":15,"), std::string::npos)
        << test.keys << ": no file holds the pixel";
  }
}

}  // namespace
}  // namespace qw
