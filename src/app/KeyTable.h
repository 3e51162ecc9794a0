#pragma once

#include <span>
#include <string>
#include <string_view>

#include "editor/Editor.h"
#include "screens/HelpScreens.h"

namespace qw {

// How the table ends a command, in the same pass.
enum class Then {
  Nothing,         // the next pass of the main loop shows the change
  Redraw,          // redrawEditor
  ClearAndRedraw,  // clearScreen, then redrawEditor
  Own,             // the command ends its own screen
};

struct KeyBinding {
  std::string key;               // LastKey as the main loop leaves it: upper-cased
  std::string_view keyName;      // the key as the key reference names it: "SPACE", "F2", "↑"
  std::string_view name;         // the command's name in the code
  std::string_view title;        // the command as the key reference names it: "set pixel"
  std::string_view explanation;  // what it does, in one line
  KeyHelpText keyHelp;           // what ? shows for the key; no lines for the keys it has none for
  Command command;
  bool snapshot;  // snapshotTile before the command
  Then then;
  // A failure at the file is reported and the editor goes on as it was before the command.
  bool goesOnAfterFileFailure = false;
};

// The editor's whole interface: one row a key, in a fixed order.
std::span<const KeyBinding> keyTable();

// The command's title as the key reference shows it: "(snapshot)" marks a snapshot first.
std::string referenceTitle(const KeyBinding& row);

// What ? shows for a key: its row's help, or the help of a key of the colour picker.
const KeyHelpText* keyHelpOf(const std::string& key);

// Runs the command bound to LastKey, if any.
void dispatchKey(Editor& editor);

// Runs the command bound to a key as its key would, if any, leaving LastKey as it is.
void runKeyCommand(Editor& editor, const std::string& key);

}  // namespace qw
