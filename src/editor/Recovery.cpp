#include "editor/Recovery.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "editor/Confirmation.h"
#include "editor/EditorScreen.h"
#include "platform/Failure.h"
#include "platform/FileStamp.h"

namespace qw {
namespace {

constexpr std::string_view kUntitled = "UNTITLED";
constexpr std::string_view kRecoverQuestion = "RECOVER UNSAVED CHANGES (Y/N)";

// The tile file's absolute path, or the folder's for an untitled tile; none for a name that
// cannot be a file's.
std::optional<std::string> recoveryKey(const Editor& editor, const std::string& name,
                                       const std::string& folder) {
  namespace fs = std::filesystem;
  try {
    const fs::path base = fs::absolute(editor.platform.files.folder());
    if (name == kUntitled) return (base / "").lexically_normal().string();
    return fs::absolute(editor.platform.files.resolve(folder + name + ".tsv"))
        .lexically_normal()
        .string();
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// The key of the record the tile would now get: the kept record's while the name and folder
// are the same, which spares a look at the folder after every change.
std::optional<std::string> currentKey(const Editor& editor, const std::string& folder) {
  const std::optional<RecoveryRecord>& kept = editor.recovery->kept;
  if (kept && kept->name == editor.state.FileName && kept->folder == folder) return kept->key;
  return recoveryKey(editor, editor.state.FileName, folder);
}

bool keptIsCurrent(const Editor& editor, const std::string& folder) {
  const std::optional<RecoveryRecord>& kept = editor.recovery->kept;
  return kept && kept->tile == editor.state.Tile && kept->name == editor.state.FileName &&
         kept->folder == folder;
}

void forgetKept(TileRecovery& recovery) {
  if (!recovery.kept) return;
  recovery.store.remove(recovery.kept->key);
  recovery.kept.reset();
}

// The record's name and folder come back too, unless they lead to another file (the record was
// made from another current folder, or by hand): its key says it is this tile, so the start's
// own name and folder then stay.
void recoverTile(Editor& editor, RecoveryRecord record) {
  editor.state.Tile = record.tile;
  if (recoveryKey(editor, record.name, record.folder) == record.key) {
    editor.state.FileName = record.name;
    const std::string file = record.folder + record.name + ".tsv";
    editor.tileOrigin = {record.name, file, fileStamp(editor.files().resolve(file))};
  } else {
    record.name = editor.state.FileName;
    record.folder = editor.tileFolderPath();
  }
  editor.recovery->kept = std::move(record);
}

}  // namespace

void offerRecovery(Editor& editor) {
  if (!editor.recovery) return;
  RecoveryStore& store = editor.recovery->store;
  const std::optional<std::string> key =
      recoveryKey(editor, editor.state.FileName, editor.tileFolderPath());
  if (!key) return;
  std::optional<RecoveryRecord> record = store.read(*key);
  if (!record) return;
  if (awaitConfirmation(editor, kRecoverQuestion)) {
    recoverTile(editor, std::move(*record));
  } else {
    store.remove(*key);
  }
  editor.screen().clearScreen();
  redrawEditor(editor);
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
  RecoveryRecord record{*key, editor.state.FileName, folder, editor.state.Tile};
  if (!recovery.store.write(record)) return;
  if (recovery.kept && recovery.kept->key != record.key) recovery.store.remove(recovery.kept->key);
  recovery.kept = std::move(record);
}

void dropRecoveryRecord(Editor& editor) {
  if (editor.recovery) forgetKept(*editor.recovery);
}

}  // namespace qw
