#include "files/TileCommands.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "editor/Keys.h"
#include "files/DataExport.h"
#include "files/FilePicker.h"
#include "files/TileFile.h"

namespace qw {
namespace {

constexpr std::size_t kMaxNameLength = 8;

constexpr std::array<std::string_view, 11> kNoTileFilesMessage{
    "There has been a loading error!",
    "",
    "It can be caused by having no",
    "TSV files in the directory, or",
    "this program is being run on an",
    "older dos.",
    "",
    "If it is the latter that is the",
    "problem you may still load the",
    "tile by typing the filename after",
    "the EXE name.",
};

std::string upToFirstDot(std::string_view name) {
  return std::string(name.substr(0, name.find('.')));
}

// Names the tile and remembers the folder its file is in: a path's part up to its last
// separator, nothing for a bare name.
void nameTile(Editor& editor, std::string_view folder, std::string_view fileName) {
  editor.state.FileName = upToFirstDot(fileName);
  editor.tileFolder = {editor.state.FileName, std::string(folder)};
}

bool isNameCharacter(const std::string& key) {
  if (key.size() != 1) return false;
  const char c = key[0];
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string upperCasedPoll(Editor& editor) {
  return keys::upperCased(editor.platform.pollKey());
}

// The name prompt, polling without waiting; nothing for Escape.
std::optional<std::string> readFileName(Editor& editor) {
  Screen& screen = editor.screen();
  std::string name;
  const std::string backspace(1, keys::kBackspace);
  const std::string escape(1, keys::kEscape);
  const std::string enter(1, keys::kEnter);
  for (;;) {
    const std::string key = upperCasedPoll(editor);
    if (isNameCharacter(key) && name.size() < kMaxNameLength) name += key;
    if (key == backspace && !name.empty()) name.pop_back();
    screen.locateText(6, 3);
    screen.printText(name + "_ ", true);  // the blank wipes what a Backspace left behind
    if (key == escape) return std::nullopt;
    if (key == enter && !name.empty()) return name;
  }
}

bool askForDataStatements(Editor& editor) {
  Screen& screen = editor.screen();
  screen.locateText(8, 3);
  screen.printText("As DATA statements?", true);
  for (;;) {
    const std::string key = upperCasedPoll(editor);
    if (key == "Y") return true;
    if (key == "N") return false;
  }
}

void showNoTileFilesMessage(Editor& editor) {
  Screen& screen = editor.screen();
  screen.clearScreen();
  for (std::string_view line : kNoTileFilesMessage) screen.printText(line, true);
  // The key that closes the message stays unread: the editor takes it as its next command.
  editor.platform.waitKey();
  screen.clearScreen();
}

}  // namespace

void saveCommand(Editor& editor) {
  if (editor.state.FileName != "UNTITLED") {
    saveTile(editor);
  } else {
    saveAsDialog(editor);
  }
}

void saveTile(Editor& editor) {
  writeTileFile(editor.files(), editor.tileFolderPath() + editor.state.FileName + ".tsv",
                editor.state.Tile);
  editor.markTileSaved();
  editor.screen().clearScreen();
}

void saveAsDialog(Editor& editor) {
  Screen& screen = editor.screen();
  screen.clearScreen();
  screen.setGraphicsMode();
  screen.locateText(5, 3);
  screen.printText("Enter file name:", true);
  const std::optional<std::string> name = readFileName(editor);
  if (!name) {
    screen.clearScreen();
    return;
  }
  const bool asDataStatements = askForDataStatements(editor);
  nameTile(editor, "", *name);
  if (asDataStatements) {
    writeDataFile(editor.files(), *name + ".bas", editor.state.Tile);
  } else {
    writeTileFile(editor.files(), *name + ".tsv", editor.state.Tile);
    editor.markTileSaved();  // DATA lines cannot be loaded back, so they leave it unsaved
  }
  editor.files().closeAllFiles();
  screen.clearScreen();
}

void loadCommand(Editor& editor) {
  Screen& screen = editor.screen();
  screen.clearScreen();
  screen.setGraphicsMode();
  const PickedFile picked = pickFile(editor.platform, "*.tsv", "LOAD FILE:?", 13);
  switch (picked.outcome) {
    case PickedFile::Outcome::NoNames:
      editor.files().closeAllFiles();
      showNoTileFilesMessage(editor);
      return;
    case PickedFile::Outcome::Cancelled:
      editor.files().closeAllFiles();
      screen.clearScreen();
      return;
    case PickedFile::Outcome::Chosen:
      nameTile(editor, "", picked.name);  // a listed name is never a path
      readTileFile(editor.files(), picked.name, editor.state.Tile);
      editor.markTileSaved();
      screen.clearScreen();
      return;
  }
}

void loadFromCommandLine(Editor& editor) {
  const std::string& path = editor.state.CommandLine;
  const std::size_t folderEnd = path.find_last_of("/\\") + 1;  // 0 for a bare name
  nameTile(editor, path.substr(0, folderEnd), path.substr(folderEnd));
  readTileFile(editor.files(), path, editor.state.Tile);
}

}  // namespace qw
