#include "files/QuiltRecovery.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "editor/Confirmation.h"
#include "files/QuiltFile.h"
#include "platform/Failure.h"
#include "platform/PercentEscapes.h"

namespace qw {
namespace {

constexpr std::string_view kHeader = "quiltworks quilt recovery 2";
constexpr std::string_view kOwnerlessHeader = "quiltworks quilt recovery 1";
constexpr std::string_view kQuestion = "RECOVER UNSAVED QUILT (Y/N)";
constexpr std::string_view kUntitledName = "untitled.quilt";

std::optional<std::string> recordKey(const Editor& editor) {
  namespace fs = std::filesystem;
  try {
    const fs::path folder = fs::absolute(editor.platform.files.folder());
    const std::string& name = editor.quilt->fileName;
    const fs::path file =
        name.empty() ? folder / kUntitledName : editor.platform.files.resolve(name);
    return fs::absolute(file).lexically_normal().string();
  } catch (const Failure&) {
    return std::nullopt;
  } catch (const fs::filesystem_error&) {
    return std::nullopt;
  }
}

// The key of the quilt as it is named now: the kept record's while the name is the same, which
// spares a look at the folder after every change.
std::optional<std::string> currentKey(const Editor& editor) {
  const std::optional<QuiltSession::KeptRecord>& kept = editor.quilt->recoveryKept;
  if (kept && kept->fileName == editor.quilt->fileName) return kept->key;
  return recordKey(editor);
}

std::string line(std::string_view label, std::string_view value) {
  return std::string(label) + ' ' + percentEscaped(value) + "\r\n";
}

std::string recordText(std::string_view key, const RecordOwner& owner, const Quilt& quilt) {
  return std::string(kHeader) + "\r\n" + line("key", key) + line("pid", std::to_string(owner.pid)) +
         line("host", owner.host) + line("user", owner.user) + line("started", owner.started) +
         quiltFileText(quilt);
}

// What a record's head says, and the quilt's text after it.
struct RecordHead {
  std::string key;
  std::optional<RecordOwner> owner;  // none for a record of the first kind, whose run is gone
  std::string_view quiltText;
};

// The text taken a line at a time, each without its CR LF.
std::string_view nextLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) throw CorruptRecord("it ends early");
  std::string_view found = text.substr(0, end);
  text.remove_prefix(end + 1);
  if (found.ends_with('\r')) found.remove_suffix(1);
  return found;
}

std::string field(std::string_view& text, std::string_view label) {
  const std::string_view found = nextLine(text);
  if (!found.starts_with(label) || found.size() <= label.size() || found[label.size()] != ' ')
    throw CorruptRecord("no " + std::string(label) + " line");
  std::optional<std::string> value = percentUnescaped(found.substr(label.size() + 1));
  if (!value) throw CorruptRecord("a bad %XX escape");
  if (value->find('\0') != std::string::npos) throw CorruptRecord("a NUL byte in a name");
  return *std::move(value);
}

long pidOf(const std::string& text) {
  long pid = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw CorruptRecord("a bad number in its owner");
  return pid;
}

RecordHead parseHead(std::string_view text) {
  const std::string_view header = nextLine(text);
  if (header != kHeader && header != kOwnerlessHeader) throw CorruptRecord("not a quilt record");
  RecordHead record;
  record.key = field(text, "key");
  if (header == kHeader) {
    RecordOwner owner;
    owner.pid = pidOf(field(text, "pid"));
    owner.host = field(text, "host");
    owner.user = field(text, "user");
    owner.started = field(text, "started");
    record.owner = std::move(owner);
  }
  record.quiltText = text;
  return record;
}

// The record's head, when it reads as one; one that does not is said once and left.
std::optional<RecordHead> headOf(RecoveryStore& store, const FoundRecordText& found) {
  try {
    return parseHead(found.bytes);
  } catch (const CorruptRecord& corrupt) {
    store.reportIgnored(found.fileName, corrupt.what());
    return std::nullopt;
  }
}

void putInPlace(Editor& editor, Quilt recorded) {
  QuiltSession& session = *editor.quilt;
  session.quilt = std::move(recorded);
  session.cursorX = std::min(session.cursorX, session.quilt.width() - 1);
  session.cursorY = std::min(session.cursorY, session.quilt.height() - 1);
  // The run's own record takes the found one's place at once: the run may end before its next key.
  keepQuiltRecord(editor);
}

}  // namespace

std::string quiltRecordText(const QuiltRecord& record) {
  return recordText(record.key, record.owner.value_or(RecordOwner{}), record.quilt);
}

QuiltRecord parseQuiltRecord(std::string_view text) {
  RecordHead head = parseHead(text);
  QuiltReading reading = parseQuiltText(head.quiltText);
  if (!reading.quilt) throw CorruptRecord(quiltProblemText(reading));
  return {std::move(head.key), std::move(head.owner), *std::move(reading.quilt)};
}

void offerQuiltRecovery(Editor& editor) {
  if (!editor.recovery || !editor.quilt) return;
  const std::optional<std::string> key = currentKey(editor);
  if (!key) return;
  RecoveryStore& store = editor.recovery->store;
  const auto offerable = [&store, &key](const FoundRecordText& found) {
    const std::optional<RecordHead> record = headOf(store, found);
    return record && record->key == *key && !store.isLive(record->owner);
  };
  for (const FoundRecordText& found : store.quiltRecordTexts(offerable)) {
    std::optional<QuiltRecord> record;
    try {
      record = parseQuiltRecord(found.bytes);
    } catch (const CorruptRecord& corrupt) {
      store.reportIgnored(found.fileName, corrupt.what());
      continue;
    }
    const bool taken = awaitConfirmation(editor, kQuestion);
    if (taken) putInPlace(editor, std::move(record->quilt));
    store.retireQuilt(found, record->owner);
    editor.screen().clearScreen();
    if (taken) return;
  }
}

void keepQuiltRecord(Editor& editor) {
  if (!editor.recovery || !editor.quilt) return;
  QuiltSession& session = *editor.quilt;
  if (!session.hasUnsavedChanges()) {
    dropQuiltRecord(editor);
    return;
  }
  std::optional<std::string> key = currentKey(editor);
  if (!key) return;
  std::optional<QuiltSession::KeptRecord>& kept = session.recoveryKept;
  if (kept && kept->key == *key && *kept->quilt == session.quilt) return;
  // A copy the writing side reads while the quilt goes on changing; the text is made there.
  auto quilt = std::make_shared<const Quilt>(session.quilt);
  editor.recovery->store.keepQuilt(
      [key = *key, quilt](const RecordOwner& owner) { return recordText(key, owner, *quilt); });
  kept = QuiltSession::KeptRecord{session.fileName, *std::move(key), std::move(quilt)};
}

void dropQuiltRecord(Editor& editor) {
  if (!editor.recovery || !editor.quilt || !editor.quilt->recoveryKept) return;
  editor.recovery->store.dropQuilt();
  editor.quilt->recoveryKept.reset();
}

}  // namespace qw
