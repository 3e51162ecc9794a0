#include "editor/RecoveryStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <utility>

#include "platform/Failure.h"
#include "platform/Numbers.h"
#include "platform/ReplacementFile.h"
#include "platform/TerminalText.h"

namespace qw {
namespace {

constexpr std::string_view kHeader = "quiltworks recovery 1";
// Far more than a record of the longest path; anything larger is no record of ours.
constexpr std::size_t kLargestRecord = 64 * 1024;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

bool passesUnescaped(unsigned char byte) {
  return byte >= '!' && byte <= '~' && byte != '%';
}

std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (passesUnescaped(byte)) {
      out += c;
    } else {
      out += '%';
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 15];
    }
  }
  return out;
}

int hexValue(char digit) {
  const std::size_t at = kHexDigits.find(digit);
  if (at == std::string_view::npos) throw CorruptRecord("a bad %XX escape");
  return static_cast<int>(at);
}

std::string unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) throw CorruptRecord("a bad %XX escape");
    out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
    i += 2;
  }
  return out;
}

// The text taken line by line, each line without its '\n'.
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}

  std::string_view next() {
    const std::size_t end = rest_.find('\n');
    if (end == std::string_view::npos) throw CorruptRecord("it ends early");
    const std::string_view line = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
    return line;
  }
  bool atEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

std::string field(Lines& lines, std::string_view label) {
  const std::string_view line = lines.next();
  if (!line.starts_with(label) || line.size() <= label.size() || line[label.size()] != ' ')
    throw CorruptRecord("no " + std::string(label) + " line");
  const std::string value = unescaped(line.substr(label.size() + 1));
  // No path holds one.
  if (value.find('\0') != std::string::npos) throw CorruptRecord("a NUL byte in a name");
  return value;
}

// An optional '-', digits with at most one point among them, and an optional exponent: the
// text readDecimalFloat takes.
bool isDecimal(std::string_view text) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  std::size_t digits = 0;
  bool point = false;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.' && !point) {
      point = true;
    } else if (text[i] >= '0' && text[i] <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  if (i == text.size()) return true;
  std::string_view exponent = text.substr(i + 1);
  if (exponent.starts_with('+') || exponent.starts_with('-')) exponent.remove_prefix(1);
  return !exponent.empty() && exponent.find_first_not_of("0123456789") == std::string_view::npos;
}

float cellValue(std::string_view text) {
  float value = 0;
  if (!isDecimal(text) || !readDecimalFloat(text, value) || !std::isfinite(value))
    throw CorruptRecord("a cell that is no number");
  return value;
}

void readRow(std::string_view line, int y, TileGrid& tile) {
  for (int x = 0; x < TileGrid::kSize; ++x) {
    const std::size_t comma = line.find(',');
    const bool last = x == TileGrid::kSize - 1;
    if (last != (comma == std::string_view::npos)) throw CorruptRecord("a row of the wrong length");
    tile(x, y) = cellValue(line.substr(0, comma));
    if (!last) line.remove_prefix(comma + 1);
  }
}

std::string cellText(float value) {
  std::string text = formatNumber(value);
  if (text.starts_with(' ')) text.erase(0, 1);
  return text;
}

// FNV-1a: any fixed, well-spread hash does; the record itself holds the key it belongs to.
std::uint64_t keyHash(std::string_view key) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The record's bytes, from a regular file only: a folder or a FIFO in its place holds nothing.
std::optional<std::string> readRecordFile(const std::filesystem::path& path) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw CorruptRecord(std::error_code(errno, std::generic_category()).message());
  }
  struct stat status {};
  std::string bytes;
  std::array<char, 4096> chunk{};
  bool regular = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode);
  while (regular && bytes.size() <= kLargestRecord) {
    const ssize_t count = ::read(file, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(count));
  }
  ::close(file);
  if (!regular) throw CorruptRecord("it is not a regular file");
  if (bytes.size() > kLargestRecord) throw CorruptRecord("it is too large");
  return bytes;
}

}  // namespace

std::string recoveryRecordText(const RecoveryRecord& record) {
  std::string text(kHeader);
  text += "\nkey " + escaped(record.key) + "\nname " + escaped(record.name) + "\nfolder " +
          escaped(record.folder) + "\n";
  for (int y = 0; y < TileGrid::kSize; ++y) {
    for (int x = 0; x < TileGrid::kSize; ++x) {
      if (x > 0) text += ',';
      text += cellText(record.tile(x, y));
    }
    text += '\n';
  }
  return text;
}

RecoveryRecord parseRecoveryRecord(std::string_view text) {
  Lines lines(text);
  if (lines.next() != kHeader) throw CorruptRecord("not a recovery record");
  RecoveryRecord record;
  record.key = field(lines, "key");
  record.name = field(lines, "name");
  record.folder = field(lines, "folder");
  if (record.name.empty()) throw CorruptRecord("an empty name");
  for (int y = 0; y < TileGrid::kSize; ++y) readRow(lines.next(), y, record.tile);
  if (!lines.atEnd()) throw CorruptRecord("more after the tile");
  return record;
}

RecoveryStore::RecoveryStore(std::filesystem::path folder, std::ostream& messages)
    : folder_(std::move(folder)), messages_(messages) {}

std::filesystem::path RecoveryStore::fileFor(std::string_view key) const {
  std::array<char, 32> name{};
  std::snprintf(name.data(), name.size(), "tile-%016llx.recovery",
                static_cast<unsigned long long>(keyHash(key)));
  return folder_ / name.data();
}

bool RecoveryStore::write(const RecoveryRecord& record) {
  std::string problem;
  try {
    std::filesystem::create_directories(folder_);
    ReplacementFile file(fileFor(record.key));
    file.write(recoveryRecordText(record));
    file.commit();
    writeFailing_ = false;
    return true;
  } catch (const std::filesystem::filesystem_error& error) {
    problem = folder_.string() + ": " + error.code().message();
  } catch (const Failure& failure) {
    problem = fileFor(record.key).string() + ": " + failure.what();
  }
  // Once for a run of failures: the next change would only repeat it.
  if (!writeFailing_)
    writeErrorLine(messages_, "quiltworks: cannot keep the unsaved tile in " + problem);
  writeFailing_ = true;
  return false;
}

std::optional<RecoveryRecord> RecoveryStore::read(std::string_view key) {
  const std::filesystem::path path = fileFor(key);
  try {
    const std::optional<std::string> bytes = readRecordFile(path);
    if (!bytes) return std::nullopt;
    RecoveryRecord record = parseRecoveryRecord(*bytes);
    if (record.key != key) throw CorruptRecord("it belongs to another tile");
    return record;
  } catch (const CorruptRecord& problem) {
    reportIgnored(key, problem.what());
    return std::nullopt;
  }
}

void RecoveryStore::reportIgnored(std::string_view key, std::string_view reason) {
  writeErrorLine(messages_, "quiltworks: recovery record " + fileFor(key).string() +
                                " ignored: " + std::string(reason));
}

void RecoveryStore::remove(std::string_view key) {
  const std::filesystem::path path = fileFor(key);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    writeErrorLine(messages_, "quiltworks: cannot remove the recovery record " + path.string() +
                                  ": " + std::error_code(errno, std::generic_category()).message());
  }
}

}  // namespace qw
