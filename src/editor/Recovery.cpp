#include "editor/Recovery.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "editor/Confirmation.h"
#include "editor/EditorScreen.h"
#include "platform/Failure.h"
#include "platform/FileNames.h"
#include "platform/FileStamp.h"

namespace qw {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUntitled = "UNTITLED";
constexpr std::string_view kRecoverQuestion = "RECOVER UNSAVED CHANGES (Y/N)";
// What of a tile's name fits the prompt line beside the rest of the question.
constexpr std::size_t kLongestAskedName = 12;

// The working folder, absolute, ending in '/': the key of its untitled tile; empty when it has
// no path any more.
std::string workingFolderKey(const Editor& editor) {
  std::error_code error;
  const fs::path folder = fs::absolute(editor.platform.files.folder(), error);
  if (error) return {};
  return (folder / "").lexically_normal().string();
}

// The folder part of a key, ending in '/'; an untitled tile's key is its folder.
std::string_view folderOfKey(std::string_view key) {
  return key.substr(0, key.find_last_of('/') + 1);
}

// The key of a file of the working folder (or a path from it); none for a name that cannot be
// a file's.
std::optional<std::string> fileKey(const Editor& editor, std::string_view file) {
  try {
    return fs::absolute(editor.platform.files.resolve(file)).lexically_normal().string();
  } catch (const Failure&) {
    return std::nullopt;
  } catch (const fs::filesystem_error&) {
    return std::nullopt;
  }
}

// The tile's own file's key, whatever named it (a load, a save, I, Alt+I, A's DATA lines), or
// the working folder's for an untitled tile.
std::optional<std::string> tileKey(const Editor& editor) {
  if (editor.state.FileName != kUntitled) return fileKey(editor, editor.tileFileName());
  std::string folder = workingFolderKey(editor);
  if (folder.empty()) return std::nullopt;
  return folder;
}

// The key the tile has now: the kept record's while the name and file are the same, which
// spares a look at the folder after every change.
std::optional<std::string> currentKey(const Editor& editor, const std::string& folder) {
  const std::optional<RecoveryRecord>& kept = editor.recovery->kept;
  if (kept && kept->name == editor.state.FileName && kept->folder == folder) return kept->key;
  return tileKey(editor);
}

bool keptIsCurrent(const Editor& editor, const std::string& folder) {
  const std::optional<RecoveryRecord>& kept = editor.recovery->kept;
  return kept && kept->tile == editor.state.Tile && kept->name == editor.state.FileName &&
         kept->folder == folder;
}

void forgetKept(TileRecovery& recovery) {
  if (!recovery.kept) return;
  recovery.store.drop();
  recovery.kept.reset();
}

std::string stemOf(std::string_view fileName) {
  return std::string(fileName.substr(0, fileName.find('.')));
}

std::string upperCased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool isUntitledKey(std::string_view key) {
  return key.ends_with('/');
}

// The record's tile in place, unsaved. Its file is the key's: by a bare name when it is in the
// working folder, by its path otherwise; a key whose folder is gone leaves the tile its name
// only, so S writes it here. The name is the record's when it fits the file (a record made by
// hand may say anything), else the file's own.
void putInPlace(Editor& editor, const FoundRecord& found) {
  const RecoveryRecord& record = found.record;
  editor.state.Tile = record.tile;
  if (isUntitledKey(record.key)) {
    editor.state.FileName = std::string(kUntitled);
    editor.tileOrigin = {};
  } else {
    const std::string fileName(record.key.substr(folderOfKey(record.key).size()));
    const bool nameFits = sameNameIgnoringCase(stemOf(fileName), stemOf(record.name)) &&
                          record.name.find('/') == std::string::npos;
    editor.state.FileName = nameFits ? record.name : upperCased(stemOf(fileName));
    std::error_code error;
    const std::string folder(folderOfKey(record.key));
    if (folder == workingFolderKey(editor)) {
      editor.tileOrigin = {editor.state.FileName, fileName, record.stamp};
    } else if (fs::is_directory(folder, error)) {
      editor.tileOrigin = {editor.state.FileName, record.key, record.stamp};
    } else {
      editor.tileOrigin = {};
    }
  }
  // The run's own record takes the found one's place at once: the run may end before its next
  // pass.
  editor.recovery->kept.reset();
  keepRecoveryRecord(editor);
  editor.recovery->store.retire(found);
}

// "RECOVER CAVE FROM 14:05 (Y/N)": the tile and the time of its last change.
std::string namingQuestion(const FoundRecord& found) {
  std::string name = isUntitledKey(found.record.key) ? std::string(kUntitled) : found.record.name;
  if (name.size() > kLongestAskedName) name.resize(kLongestAskedName);
  const std::time_t time = std::chrono::system_clock::to_time_t(found.modified);
  std::tm local{};
  char clock[8] = "";
  if (localtime_r(&time, &local) != nullptr) std::strftime(clock, sizeof clock, "%H:%M", &local);
  return "RECOVER " + upperCased(name) + " FROM " + clock + " (Y/N)";
}

// Asks about each record in turn until one is taken; the declined ones are deleted.
bool offer(Editor& editor, const std::vector<FoundRecord>& records, bool ofTheTile) {
  const bool plain = ofTheTile && records.size() == 1;
  for (const FoundRecord& found : records) {
    const std::string question = plain ? std::string(kRecoverQuestion) : namingQuestion(found);
    const bool taken = awaitConfirmation(editor, question);
    if (taken) putInPlace(editor, found);
    if (!taken) editor.recovery->store.retire(found);
    // The question goes before the next one is drawn.
    editor.screen().clearScreen();
    redrawEditor(editor);
    if (taken) return true;
  }
  return false;
}

// The records of runs that are gone, of the tile with this key.
std::vector<FoundRecord> offerableOf(Editor& editor, std::string_view key) {
  std::vector<FoundRecord> chosen;
  for (FoundRecord& found : editor.recovery->store.records()) {
    if (sameTileKey(found.record.key, key) && !editor.recovery->store.isLive(found))
      chosen.push_back(std::move(found));
  }
  return chosen;
}

// The records of runs that are gone, of any tile of this folder or made by a run that worked in
// it.
std::vector<FoundRecord> offerableInFolder(Editor& editor) {
  const std::string folder = workingFolderKey(editor);
  std::vector<FoundRecord> chosen;
  if (folder.empty()) return chosen;
  for (FoundRecord& found : editor.recovery->store.records()) {
    const bool here = folderOfKey(found.record.key) == folder || found.record.worked == folder;
    if (here && !editor.recovery->store.isLive(found)) chosen.push_back(std::move(found));
  }
  return chosen;
}

}  // namespace

bool sameTileKey(std::string_view a, std::string_view b) {
  const std::string_view folder = folderOfKey(a);
  return folder == folderOfKey(b) &&
         sameNameIgnoringCase(a.substr(folder.size()), b.substr(folder.size()));
}

std::vector<FoundRecord> recordsOfMissingTile(Editor& editor, std::string_view typedPath) {
  if (!editor.recovery || editor.recovery->opening) return {};
  const std::optional<std::string> key = fileKey(editor, typedPath);
  std::error_code error;
  if (!key || fs::symlink_status(*key, error).type() != fs::file_type::not_found) return {};
  return offerableOf(editor, *key);
}

bool offerRecovery(Editor& editor, const std::vector<FoundRecord>& missingTileRecords) {
  if (!editor.recovery) return false;
  TileRecovery& recovery = *editor.recovery;
  if (recovery.opening) {
    const FoundRecord chosen = std::move(*recovery.opening);
    recovery.opening.reset();
    putInPlace(editor, chosen);
    editor.screen().clearScreen();
    redrawEditor(editor);
    return true;
  }
  if (!missingTileRecords.empty()) return offer(editor, missingTileRecords, true);
  if (!editor.state.CommandLine.empty()) {
    const std::optional<std::string> key = tileKey(editor);
    return key && offer(editor, offerableOf(editor, *key), true);
  }
  std::vector<FoundRecord> records = offerableInFolder(editor);
  const std::string untitled = workingFolderKey(editor);
  const bool ofTheTile = records.size() == 1 && records.front().record.key == untitled;
  return offer(editor, records, ofTheTile);
}

void offerRecoveryOfLoadedTile(Editor& editor) {
  if (!editor.recovery) return;
  const std::optional<std::string> key = tileKey(editor);
  if (!key) return;
  const std::vector<FoundRecord> records = offerableOf(editor, *key);
  if (records.empty()) return;
  redrawEditor(editor);
  offer(editor, records, true);
}

void keepRecoveryRecord(Editor& editor) {
  if (!editor.recovery) return;
  TileRecovery& recovery = *editor.recovery;
  if (!editor.tileHasUnsavedChanges()) {
    forgetKept(recovery);
    return;
  }
  const std::string folder = editor.tileFolderPath();
  if (keptIsCurrent(editor, folder)) return;
  const std::optional<std::string> key = currentKey(editor, folder);
  if (!key) return;
  RecoveryRecord record{*key,
                        editor.state.FileName,
                        folder,
                        recovery.kept ? recovery.kept->worked : workingFolderKey(editor),
                        recovery.store.self(),
                        editor.tileOrigin.stamp,
                        editor.state.Tile};
  recovery.store.keep(record);
  recovery.kept = std::move(record);
}

void dropRecoveryRecord(Editor& editor) {
  if (editor.recovery) forgetKept(*editor.recovery);
}

}  // namespace qw
