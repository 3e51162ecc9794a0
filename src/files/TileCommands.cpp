#include "files/TileCommands.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "editor/Confirmation.h"
#include "editor/Keys.h"
#include "editor/Recovery.h"
#include "files/DataExport.h"
#include "files/FilePicker.h"
#include "files/TileFile.h"
#include "platform/Failure.h"
#include "platform/FileNames.h"
#include "platform/FileStamp.h"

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

bool hasTileExtension(std::string_view name) {
  constexpr std::string_view kExtension = ".tsv";
  return name.size() >= kExtension.size() &&
         sameNameIgnoringCase(name.substr(name.size() - kExtension.size()), kExtension);
}

std::optional<FileStamp> stampOf(Files& files, std::string_view name) {
  try {
    return fileStamp(files.resolve(name));
  } catch (const Failure&) {
    return std::nullopt;  // a name that cannot be resolved fails, named, where it is opened
  }
}

// At once when nothing is there, or the tile's own file just as the tile left it; any other
// file only after the same question N asks.
bool mayWrite(Editor& editor, std::string_view name) {
  editor.files().refreshFromStore();  // another user of the folder may have written the file
  const std::optional<FileStamp> found = stampOf(editor.files(), name);
  if (!found || found == editor.tileOrigin.stamp) return true;
  return awaitConfirmation(editor);
}

// The file written becomes the tile's own.
void writeTile(Editor& editor, const std::string& name) {
  writeTileFile(editor.files(), name, editor.state.Tile);
  editor.tileOrigin = {editor.state.FileName, name, stampOf(editor.files(), name)};
  editor.markTileSaved();
}

// The file read becomes the tile's own, named `tileName`. S writes a ".tsv" file back as it
// is, and one of another extension as FileName + ".tsv" beside it.
void loadTile(Editor& editor, std::string_view fileName, std::string tileName) {
  // Taken before the read, so a change made while it reads still counts as a change.
  const std::optional<FileStamp> stamp = stampOf(editor.files(), fileName);
  readTileFile(editor.files(), fileName, editor.state.Tile);
  editor.state.FileName = std::move(tileName);
  const std::string saveName =
      hasTileExtension(fileName) ? std::string(fileName) : editor.state.FileName + ".tsv";
  editor.tileOrigin = {editor.state.FileName, saveName, stamp};
  editor.tileFileReplaced();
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
  const std::string name = editor.tileFileName();
  if (mayWrite(editor, name)) writeTile(editor, name);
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
  const std::string tileFileName = *name + ".tsv";
  const std::string written = asDataStatements ? *name + ".bas" : tileFileName;
  if (mayWrite(editor, written)) {
    editor.state.FileName = *name;
    if (asDataStatements) {
      writeDataFile(editor.files(), written, editor.state.Tile);
      // DATA lines cannot be loaded back: the tile stays unsaved, its file stays the one it
      // came from, and S now writes the typed name's tile file.
      editor.tileOrigin.tileName = *name;
      editor.tileOrigin.fileName = tileFileName;
    } else {
      writeTile(editor, tileFileName);
    }
  }
  editor.files().closeAllFiles();
  screen.clearScreen();
}

void loadCommand(Editor& editor) {
  Screen& screen = editor.screen();
  if (editor.tileHasUnsavedChanges() && !awaitConfirmation(editor)) {
    screen.clearScreen();
    return;
  }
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
      loadFolderTile(editor, picked.name);  // a listed name is never a path
      offerRecoveryOfLoadedTile(editor);
      screen.clearScreen();
      return;
  }
}

void loadFolderTile(Editor& editor, std::string_view fileName) {
  loadTile(editor, fileName, upToFirstDot(fileName));
  editor.markTileSaved();
}

void loadFromCommandLine(Editor& editor, std::string_view typedName) {
  const std::string_view name = editor.state.CommandLine;
  const std::size_t folderEnd = name.find_last_of("/\\") + 1;  // 0 for a bare name
  // The folder keeps its letters as typed, and every file command works in it from now on.
  if (folderEnd > 0) {
    try {
      editor.files().enterFolder(typedName.substr(0, folderEnd));
    } catch (Failure& failure) {
      failure.setContext("opening", std::string(typedName.substr(0, folderEnd)) +
                                        std::string(name.substr(folderEnd)));
      throw;
    }
  }
  // The file's own name is the program's, upper-cased, unless a file has it exactly as typed.
  const std::string_view upperCased = name.substr(folderEnd);
  const std::string_view typed = typedName.substr(folderEnd);
  loadTile(editor, editor.files().hasEntry(typed) ? typed : upperCased, upToFirstDot(upperCased));
}

std::string commandLineTilePath(const Editor& editor, std::string_view typedName) {
  const std::string_view name = editor.state.CommandLine;
  const std::size_t folderEnd = name.find_last_of("/\\") + 1;
  return std::string(typedName.substr(0, folderEnd)) + std::string(name.substr(folderEnd));
}

}  // namespace qw
