/*
 * Keeps a copy of the unsaved quilt on disk and offers it back when the same quilt is opened
 * again. The session's file name gives a key, the key's hash gives the record's path, and the
 * record holds the key in full before the quilt's text. keepQuiltRecord notes the key and text it
 * wrote in the session's recoveryKept, which spares equal rewrites and tells dropQuiltRecord what
 * to remove. The three entry points do nothing while the editor has no recovery store or no quilt.
 */
#include "files/QuiltRecovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "editor/Confirmation.h"
#include "files/QuiltFile.h"
#include "platform/Failure.h"
#include "platform/ReplacementFile.h"
#include "platform/TerminalText.h"

namespace qw {
namespace {

constexpr std::string_view kHeader = "quiltworks quilt recovery 1";
constexpr std::string_view kQuestion = "RECOVER UNSAVED QUILT (Y/N)";
constexpr std::string_view kUntitledName = "untitled.quilt";

// Keeps the key on one line, since CR and LF are escaped too: "my quilt" becomes "my%20quilt".
// With % itself written as %25, two different keys cannot give the same text.
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // A plain char may be negative, and would then print as more than two hex digits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < '!' || byte > '~' || c == '%') {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> recordKey(const Editor& editor) {
  namespace fs = std::filesystem;
  try {
    // An absolute path keeps the key the same whichever folder the program is started from.
    const fs::path folder = fs::absolute(editor.platform.files.folder());
    const std::string& name = editor.quilt->fileName;
    const fs::path file =
        name.empty() ? folder / kUntitledName : editor.platform.files.resolve(name);
    return fs::absolute(file).lexically_normal().string();
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// FNV-1a, as the tile's records are named.
std::filesystem::path recordPath(const Editor& editor, std::string_view key) {
  // The hash only makes a file name of fixed length from the key. Two keys could share one, which
  // is why the record repeats the key and recordedQuilt compares it.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char name[40];
  std::snprintf(name, sizeof name, "quilt-%016llx.recovery", static_cast<unsigned long long>(hash));
  return editor.recovery->store.folder() / name;
}

std::string recordText(std::string_view key, const Quilt& quilt) {
  // The first two lines must stay byte for byte what recordedQuilt builds as its head, or records
  // written here are no longer recognised.
  return std::string(kHeader) + "\r\nkey " + escaped(key) + "\r\n" + quiltFileText(quilt);
}

void ignored(const std::filesystem::path& path, std::string_view reason) {
  writeErrorLine(standardError(), "quiltworks: recovery record " + path.string() +
                                      " ignored: " + std::string(reason));
}

// The record's bytes, none when there is none; a folder, FIFO or device in its place, or more
// than a quilt file may hold, is said and passed over.
std::optional<std::string> readRecord(const std::filesystem::path& path) {
  // O_NONBLOCK keeps the open from waiting for a writer when a FIFO stands at the path; the check
  // for a regular file then turns it away.
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) {
    // No record is the usual case and is passed over without a message.
    if (errno != ENOENT) ignored(path, std::error_code(errno, std::generic_category()).message());
    return std::nullopt;
  }
  struct stat status {};
  const bool regular = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode);
  // The extra 4096 bytes leave room for the header and key lines before the quilt.
  const std::size_t largest = kMaxQuiltFileBytes + 4096;
  std::string bytes;
  std::array<char, 65536> chunk{};
  // Reading stops with the first chunk that passes the limit, which is enough to tell a file that
  // is too large from one that just fits.
  while (regular && bytes.size() <= largest) {
    const ssize_t count = ::read(file, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(count));
  }
  ::close(file);
  if (!regular) {
    ignored(path, "it is not a regular file");
    return std::nullopt;
  }
  if (bytes.size() > largest) {
    ignored(path, "it is too large");
    return std::nullopt;
  }
  return bytes;
}

std::optional<Quilt> recordedQuilt(const std::filesystem::path& path, std::string_view key) {
  const std::optional<std::string> bytes = readRecord(path);
  if (!bytes) return std::nullopt;
  const std::string head = std::string(kHeader) + "\r\nkey " + escaped(key) + "\r\n";
  if (!std::string_view(*bytes).starts_with(head)) {
    ignored(path, "it is not a record of this quilt");
    return std::nullopt;
  }
  QuiltReading reading = parseQuiltText(std::string_view(*bytes).substr(head.size()));
  if (!reading.quilt) {
    ignored(path, quiltProblemText(reading));
    return std::nullopt;
  }
  return std::move(reading.quilt);
}

void removeRecord(Editor& editor, std::string_view key) {
  std::error_code ignoredError;
  // The error_code form does not throw when the removal fails.
  std::filesystem::remove(recordPath(editor, key), ignoredError);
}

}  // namespace

void offerQuiltRecovery(Editor& editor) {
  if (!editor.recovery || !editor.quilt) return;
  const std::optional<std::string> key = recordKey(editor);
  if (!key) return;
  std::optional<Quilt> recorded = recordedQuilt(recordPath(editor, *key), *key);
  if (!recorded) return;
  QuiltSession& session = *editor.quilt;
  if (awaitConfirmation(editor, kQuestion)) {
    session.quilt = std::move(*recorded);
    // The recorded quilt may be smaller than the one just opened: with a width of 10, a cursor at
    // 14 moves to 9.
    session.cursorX = std::min(session.cursorX, session.quilt.width() - 1);
    session.cursorY = std::min(session.cursorY, session.quilt.height() - 1);
    // From here the found record counts as this session's own, so it is not written again until
    // the quilt changes, and dropQuiltRecord can remove it.
    session.recoveryKept = {*key, recordText(*key, session.quilt)};
  } else {
    removeRecord(editor, *key);
  }
  editor.screen().clearScreen();
}

void keepQuiltRecord(Editor& editor) {
  if (!editor.recovery || !editor.quilt) return;
  QuiltSession& session = *editor.quilt;
  // After a save, the next call ends here and takes the record away.
  if (!session.hasUnsavedChanges()) {
    dropQuiltRecord(editor);
    return;
  }
  const std::optional<std::string> key = recordKey(editor);
  if (!key) return;
  std::string text = recordText(*key, session.quilt);
  // The text includes the key, so the same cells under another file name still count as a change.
  if (session.recoveryKept && session.recoveryKept->second == text) return;
  const std::filesystem::path path = recordPath(editor, *key);
  try {
    std::filesystem::create_directories(path.parent_path());
    ReplacementFile file(path);
    file.write(text);
    file.commit();
  } catch (const std::exception& problem) {
    // Once for a run of failures: the next change would only repeat it.
    if (!session.recoveryFailing)
      writeErrorLine(standardError(), "quiltworks: cannot keep the unsaved quilt in " +
                                          path.string() + ": " + problem.what());
    // recoveryKept stays as it was, so the next call tries to write again.
    session.recoveryFailing = true;
    return;
  }
  session.recoveryFailing = false;
  // The record under the former key goes only after the new one is written; if that write fails,
  // the older record is still there.
  if (session.recoveryKept && session.recoveryKept->first != *key)
    removeRecord(editor, session.recoveryKept->first);
  session.recoveryKept = {*key, std::move(text)};
}

void dropQuiltRecord(Editor& editor) {
  if (!editor.recovery || !editor.quilt || !editor.quilt->recoveryKept) return;
  // Uses the key noted when the record was kept, not one made from the present name, which a save
  // under another name may have changed.
  removeRecord(editor, editor.quilt->recoveryKept->first);
  editor.quilt->recoveryKept.reset();
}

}  // namespace qw
