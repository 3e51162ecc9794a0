/*
 * Moves the quilt between the editor's session and its file in the folder. A save passes mayWrite,
 * which holds the file on disk against the session's stamp, and then writeQuilt, which renews the
 * session's name, stamp and saved mark. Loading and starting anew ask givesUpChanges first, and
 * drop the old quilt's recovery record before the session takes the new quilt. The stamp ties
 * these paths together: whatever replaces the quilt must also set or clear it, or the next save
 * compares against the wrong file.
 */
#include "files/QuiltFileCommands.h"

#include <optional>
#include <string>

#include "editor/Confirmation.h"
#include "editor/Keys.h"
#include "files/FilePicker.h"
#include "files/QuiltFile.h"
#include "files/QuiltRecovery.h"
#include "platform/Failure.h"
#include "platform/FileStamp.h"
#include "platform/TerminalText.h"

namespace qw {
namespace {

constexpr std::size_t kMaxNameLength = 8;

std::optional<FileStamp> stampOf(Files& files, std::string_view name) {
  try {
    return fileStamp(files.resolve(name));
  } catch (const Failure&) {
    return std::nullopt;  // a name that cannot be resolved fails, named, where it is opened
  }
}

bool mayWrite(Editor& editor, std::string_view name) {
  const std::optional<FileStamp> found = stampOf(editor.files(), name);
  // Equal stamps mean the file is still as this session last read or wrote it. An empty session
  // stamp, as newQuiltCommand leaves it, equals no file that is found, so a new quilt asks before
  // it writes over anything.
  if (!found || found == editor.quilt->stamp) return true;
  return awaitConfirmation(editor);
}

void writeQuilt(Editor& editor, const std::string& name) {
  QuiltSession& session = *editor.quilt;
  // A failure raised here leaves the session's name, stamp and unsaved changes as they were, since
  // they are touched only afterwards.
  writeQuiltFile(editor.files(), name, session.quilt);
  session.fileName = editor.files().resolve(name).filename().string();
  // Taken after the write, so that it describes the new file and the next save goes through
  // without a question.
  session.stamp = stampOf(editor.files(), name);
  session.markSaved();
}

bool givesUpChanges(Editor& editor) {
  return !editor.quilt->hasUnsavedChanges() || awaitConfirmation(editor);
}

bool isNameCharacter(const std::string& key) {
  // Refuses an empty string before key[0] is read, and keys reported as several characters. Lower
  // case need not be handled, as readQuiltName upper-cases the key first.
  if (key.size() != 1) return false;
  const char c = key[0];
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The name prompt, as A's; nothing for Escape.
std::optional<std::string> readQuiltName(Editor& editor) {
  Screen& screen = editor.screen();
  std::string name;
  const std::string backspace(1, keys::kBackspace);
  screen.locateText(6, 3);
  screen.printText("_", true);
  for (;;) {
    const std::string key = keys::upperCased(editor.platform.readKey());
    if (isNameCharacter(key) && name.size() < kMaxNameLength) name += key;
    if (key == backspace && !name.empty()) name.pop_back();
    screen.locateText(6, 3);
    // The blank wipes the old mark after a Backspace: "AB_" is overprinted by "A_ ".
    screen.printText(name + "_ ", true);
    if (key == std::string(1, keys::kEscape)) return std::nullopt;
    // Enter on an empty name is ignored and the prompt goes on, so a returned name has at least
    // one character.
    if (key == std::string(1, keys::kEnter) && !name.empty()) return name;
  }
}

// In the manner of a bad picture: the text screen, the bell, the lines also on standard error.
void reportBadQuilt(Editor& editor, std::string_view name, const std::string& problem) {
  Screen& screen = editor.screen();
  screen.setTextMode();
  editor.platform.beep();
  screen.printText("The quilt " + std::string(name) + " cannot be opened.", true);
  screen.printText(problem, true);
  screen.printText("", true);
  screen.printText("Press a key to go on.", true);
  writeErrorLine(standardError(), "quiltworks: opening " + std::string(name) + ": " + problem);
  editor.platform.readKeyChar();
  screen.setGraphicsMode();
}

}  // namespace

void saveQuiltCommand(Editor& editor) {
  QuiltSession& session = *editor.quilt;
  if (session.fileName.empty()) {
    saveQuiltAsDialog(editor);
    return;
  }
  if (mayWrite(editor, session.fileName)) writeQuilt(editor, session.fileName);
  editor.screen().clearScreen();
}

void saveQuiltAsDialog(Editor& editor) {
  Screen& screen = editor.screen();
  screen.clearScreen();
  screen.setGraphicsMode();
  screen.locateText(5, 3);
  screen.printText("Enter quilt name:", true);
  const std::optional<std::string> name = readQuiltName(editor);
  if (name) {
    const std::string fileName = *name + std::string(kQuiltExtension);
    if (mayWrite(editor, fileName)) writeQuilt(editor, fileName);
  }
  screen.clearScreen();
}

bool loadQuiltCommand(Editor& editor) {
  Screen& screen = editor.screen();
  if (!givesUpChanges(editor)) {
    screen.clearScreen();
    return true;
  }
  screen.clearScreen();
  screen.setGraphicsMode();
  const std::string pattern = "*" + std::string(kQuiltExtension);
  const PickedFile picked = pickFile(editor.platform, pattern, "LOAD QUILT:?", 13);
  editor.files().closeAllFiles();
  screen.clearScreen();
  if (picked.outcome == PickedFile::Outcome::Chosen) openQuiltFile(editor, picked.name);
  screen.clearScreen();
  // A cancelled pick and a file that could not be parsed both count as true; false says only that
  // the picker had nothing to list.
  return picked.outcome != PickedFile::Outcome::NoNames;
}

void newQuiltCommand(Editor& editor) {
  if (givesUpChanges(editor)) {
    // Comes before the session is changed, because the record is found through the session's
    // recoveryKept.
    dropQuiltRecord(editor);
    QuiltSession& session = *editor.quilt;
    session.startOn(Quilt());
    // Without a name the next S asks for one.
    session.fileName.clear();
    session.stamp.reset();
  }
  editor.screen().clearScreen();
}

bool openQuiltFile(Editor& editor, std::string_view name) {
  // Taken before the read, so a change made while it reads still counts as a change.
  const std::optional<FileStamp> stamp = stampOf(editor.files(), name);
  QuiltReading reading = readQuiltFile(editor.files(), name);
  if (!reading.quilt) {
    reportBadQuilt(editor, name, quiltProblemText(reading));
    return false;
  }
  dropQuiltRecord(editor);  // the quilt given up
  QuiltSession& session = *editor.quilt;
  session.startOn(std::move(*reading.quilt));
  session.fileName = editor.files().resolve(name).filename().string();
  session.stamp = stamp;
  // Must come after fileName is set, since the record is looked up by a key made from that name.
  offerQuiltRecovery(editor);
  return true;
}

}  // namespace qw
