/*
 * Turns recovery records into text and back, and keeps this run's own tile and quilt records on
 * the disk. The editor's side only sets, under a lock, which text it wants or which other records
 * are to go, and then requests a pass. The runner's task does the pass: it writes or removes the
 * own file first and deletes the retired ones only after that. Other runs' records are listed and
 * read directly in the caller's thread, and a bad file is reported once and left out.
 */
#include "editor/RecoveryStore.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/Numbers.h"
#include "platform/PercentEscapes.h"
#include "platform/TerminalText.h"

namespace qw {
namespace {

// This header promises the worked, owner and stamp lines. The ownerless one below is still read
// but not written here.
constexpr std::string_view kHeader = "quiltworks recovery 2";
constexpr std::string_view kOwnerlessHeader = "quiltworks recovery 1";
constexpr std::string_view kSuffix = ".recovery";
// The prefix is what parts the two kinds: records() skips names that start with it, and
// quiltRecordTexts() takes no others.
constexpr std::string_view kQuiltPrefix = "quilt-";
// Far more than a record of the longest path; anything larger is no record of ours.
constexpr std::size_t kLargestRecord = 64 * 1024;
// A quilt's record holds its whole file: the largest quilt file and a head of long paths.
constexpr std::size_t kLargestQuiltRecord = (64u << 20) + 64 * 1024;
// More records than anyone keeps; a folder of more is read only this far.
constexpr std::size_t kMostRecords = 1000;

std::string unescaped(std::string_view text) {
  std::optional<std::string> out = percentUnescaped(text);
  if (!out) throw CorruptRecord("a bad %XX escape");
  return *std::move(out);
}

// The text taken line by line, each line without its '\n'.
class Lines {
 public:
  // Only a view is kept, so the text must outlive this object and the lines it hands out.
  explicit Lines(std::string_view text) : rest_(text) {}

  // A last line without its '\n' counts as cut off. Otherwise a record that broke off inside its
  // last number, 0.25 read as 0.2, would pass as whole.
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
  // The size check comes before the index into the line. "name " with nothing after the blank
  // passes and gives an empty value; "name" alone does not.
  if (!line.starts_with(label) || line.size() <= label.size() || line[label.size()] != ' ')
    throw CorruptRecord("no " + std::string(label) + " line");
  // Unescaped before the NUL check, since an escaped NUL shows only afterwards.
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
  // "-1.5e+3" gets here with two digits counted and i at the 'e'; the exponent then loses its '+'
  // and leaves "3". "-" and "." stop here for want of a digit, and "1e" fails below on its empty
  // exponent.
  if (digits == 0) return false;
  if (i == text.size()) return true;
  std::string_view exponent = text.substr(i + 1);
  if (exponent.starts_with('+') || exponent.starts_with('-')) exponent.remove_prefix(1);
  return !exponent.empty() && exponent.find_first_not_of("0123456789") == std::string_view::npos;
}

float cellValue(std::string_view text) {
  float value = 0;
  // The shape check keeps out words such as "nan", and the finite check an infinity from an
  // exponent too large for a float.
  if (!isDecimal(text) || !readDecimalFloat(text, value) || !std::isfinite(value))
    throw CorruptRecord("a cell that is no number");
  return value;
}

void readRow(std::string_view line, int y, TileGrid& tile) {
  for (int x = 0; x < TileGrid::kSize; ++x) {
    const std::size_t comma = line.find(',');
    const bool last = x == TileGrid::kSize - 1;
    // The last cell must have no comma after it and every earlier one must. Were kSize 4, "1,2,3"
    // would fail at its third cell and "1,2,3,4,5" at its fourth.
    if (last != (comma == std::string_view::npos)) throw CorruptRecord("a row of the wrong length");
    tile(x, y) = cellValue(line.substr(0, comma));
    if (!last) line.remove_prefix(comma + 1);
  }
}

std::string cellText(float value) {
  std::string text = formatNumber(value);
  // isDecimal() refuses a leading blank, so one left in here would make the record unreadable.
  if (text.starts_with(' ')) text.erase(0, 1);
  return text;
}

// FNV-1a: any fixed, well-spread hash does; the record itself holds the key it belongs to.
std::uint64_t keyHash(std::string_view key) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : key) {
    // Without the cast, a byte above 127 would be sign-extended where char is signed and would
    // change the upper bits of the hash too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string hex16(std::uint64_t value) {
  // Sixteen zero-padded digits and the closing NUL fill the array exactly.
  std::array<char, 17> text{};
  std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(value));
  return text.data();
}

// What the own records' names share: the run's owner and the moment the store began, hashed,
// so two runs (or two stores of one run) never share one.
std::string ownNameFor(const RecordOwner& owner) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // The '\n' between the parts keeps them from running together: pid 12 with start "3" and pid 1
  // with start "23" would otherwise both read "123".
  const std::string identity =
      owner.host + '\n' + std::to_string(owner.pid) + '\n' + owner.started + '\n' +
      std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  return hex16(keyHash(identity)) + std::string(kSuffix);
}

template <typename Number>
Number wholeNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "12x" is refused, as are a leading blank or '+' and a value
  // too large for the type.
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw CorruptRecord("a bad number in its owner or stamp");
  return value;
}

std::string stampText(const std::optional<FileStamp>& stamp) {
  if (!stamp) return {};
  return std::to_string(stamp->device) + ' ' + std::to_string(stamp->inode) + ' ' +
         std::to_string(stamp->size) + ' ' + std::to_string(stamp->modifiedNanoseconds) + ' ' +
         std::to_string(stamp->changedNanoseconds);
}

std::optional<FileStamp> parseStamp(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::array<std::string_view, 5> parts;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t blank = text.find(' ');
    // Only the fifth part may lack a blank after it: "1 2 3 4" fails at its fourth part, "1 2 3 4
    // 5 6" at its fifth.
    if ((blank == std::string_view::npos) != (i + 1 == parts.size()))
      throw CorruptRecord("a bad stamp");
    parts[i] = text.substr(0, blank);
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
  }
  return FileStamp{wholeNumber<std::uint64_t>(parts[0]), wholeNumber<std::uint64_t>(parts[1]),
                   wholeNumber<std::int64_t>(parts[2]), wholeNumber<std::int64_t>(parts[3]),
                   wholeNumber<std::int64_t>(parts[4])};
}

std::string readProblem(const std::system_error& error) {
  // These two codes get words of their own because the system's messages for them speak of link
  // levels and arguments, not of the file.
  return error.code() == std::errc::too_many_symbolic_link_levels ? "it is a symbolic link"
         : error.code() == std::errc::invalid_argument            ? "it is not a regular file"
                                                                  : error.code().message();
}

// The counterpart of field(): an empty value still leaves the blank after the label, which field()
// insists on.
std::string line(std::string_view label, std::string_view value) {
  return std::string(label) + ' ' + percentEscaped(value) + '\n';
}

}  // namespace

// The lines stand in the order parseRecoveryRecord() reads them, so a change to the order or the
// labels has to be made in both.
std::string recoveryRecordText(const RecoveryRecord& record) {
  std::string text(kHeader);
  text += '\n';
  text += line("key", record.key) + line("name", record.name) + line("folder", record.folder) +
          line("worked", record.worked);
  // keep() has set the owner by now; a record from elsewhere without one is written with a default
  // owner and reads back as having one.
  const RecordOwner owner = record.owner.value_or(RecordOwner{});
  text += line("pid", std::to_string(owner.pid)) + line("host", owner.host) +
          line("user", owner.user) + line("started", owner.started);
  // With no stamp the line is "stamp " with nothing behind the blank, which parseRecoveryRecord()
  // reads back as no stamp.
  text += "stamp " + stampText(record.stamp) + '\n';
  for (int y = 0; y < TileGrid::kSize; ++y) {
    for (int x = 0; x < TileGrid::kSize; ++x) {
      if (x > 0) text += ',';
      text += cellText(record.tile(x, y));
    }
    text += '\n';
  }
  return text;
}

// Strict throughout: any line missing, out of order or left over throws CorruptRecord, and no
// half-filled record gets out.
RecoveryRecord parseRecoveryRecord(std::string_view text) {
  Lines lines(text);
  const std::string_view header = lines.next();
  if (header != kHeader && header != kOwnerlessHeader) throw CorruptRecord("not a recovery record");
  RecoveryRecord record;
  record.key = field(lines, "key");
  record.name = field(lines, "name");
  record.folder = field(lines, "folder");
  // field() lets an empty value through, so the name is checked here.
  if (record.name.empty()) throw CorruptRecord("an empty name");
  // A record with the ownerless header goes straight from its folder line to the rows. It keeps no
  // owner, so isLive() is false for it and it can be offered and retired.
  if (header == kHeader) {
    record.worked = field(lines, "worked");
    RecordOwner owner;
    owner.pid = wholeNumber<long>(field(lines, "pid"));
    owner.host = field(lines, "host");
    owner.user = field(lines, "user");
    owner.started = field(lines, "started");
    record.owner = std::move(owner);
    const std::string_view stamp = lines.next();
    if (!stamp.starts_with("stamp ")) throw CorruptRecord("no stamp line");
    record.stamp = parseStamp(stamp.substr(6));
  }
  for (int y = 0; y < TileGrid::kSize; ++y) readRow(lines.next(), y, record.tile);
  if (!lines.atEnd()) throw CorruptRecord("more after the tile");
  return record;
}

// One of this run's records: the text asked for, under the lock, and what is on the disk,
// which only the runner's task touches.
struct OwnRecord {
  OwnRecord(std::string fileName, std::string_view kind) : name(std::move(fileName)), what(kind) {}

  std::string name;
  std::string_view what;  // what it keeps, for the messages
  // No value means that the file should not exist.
  std::optional<RecoveryStore::RecordText> desired;
  std::vector<std::string> retired;  // other runs' records, to go once this one is in place
  // Set by this run's first successful write; it decides between making and replacing the file,
  // and whether there is one to remove.
  bool onDisk = false;
  bool failing = false;
};

// What the writing side shares with the editor's.
struct RecoveryStore::Writer {
  // Members are initialized in the order they are declared: runName needs ownership, and both
  // records need runName, so those declarations must keep their order.
  Writer(std::filesystem::path path, ErrorSink out, RecordOwnership owners)
      : folder(std::move(path)),
        messages(std::move(out)),
        ownership(std::move(owners)),
        runName(ownNameFor(ownership.self)),
        tile("tile-" + runName, "tile"),
        quilt(std::string(kQuiltPrefix) + runName, "quilt") {}

  // Called from the runner's task and, through report(), from the editor's side, hence a lock of
  // its own.
  void say(const std::string& text) {
    const std::lock_guard lock(messagesMutex);
    writeErrorLine(messages, text);
  }

  // Brings the disk to the state last asked for.
  void bringUpToDate() {
    bringUpToDate(tile);
    bringUpToDate(quilt);
  }

  void bringUpToDate(OwnRecord& own) {
    std::optional<RecordText> wanted;
    std::vector<std::string> retiring;
    {
      // Held only to copy the wishes out, so that the editor's next ask() does not wait for the
      // disk.
      const std::lock_guard lock(mutex);
      // Copied and not taken: a failed write is tried again at the next pass. A pass asked for by
      // the tile also writes the quilt's record again, and the other way round.
      wanted = own.desired;
      retiring.swap(own.retired);
    }
    if (wanted) {
      if (!writeOwn(own, *wanted)) {
        // The others go only once this one is in place.
        const std::lock_guard lock(mutex);
        // Back on the list for the next pass, beside any names added since the swap.
        own.retired.insert(own.retired.end(), retiring.begin(), retiring.end());
        return;
      }
    } else if (own.onDisk) {
      removeFile(own.name);
      own.onDisk = false;
    }
    // Reached also when no own record is wanted, so a declined record goes even while there is
    // nothing to keep.
    for (const std::string& name : retiring) removeFile(name);
  }

  bool writeOwn(OwnRecord& own, const RecordText& text) {
    try {
      // Only the first write makes the file: one found under the own name is no one's to replace.
      folder.write(own.name, text(ownership.self), !own.onDisk);
      own.onDisk = true;
      own.failing = false;
      return true;
    } catch (const std::system_error& error) {
      // Once for a run of failures: the next change would only repeat it.
      if (!own.failing)
        say("quiltworks: cannot keep the unsaved " + std::string(own.what) + " in " +
            std::string(error.what()) + ": " + error.code().message());
      own.failing = true;
      return false;
    }
  }

  // A failure is told and not thrown, so the remaining names still get their turn.
  void removeFile(const std::string& name) {
    try {
      folder.remove(name);
    } catch (const std::system_error& error) {
      say("quiltworks: cannot remove the recovery record " + std::string(error.what()) + ": " +
          error.code().message());
    }
  }

  // Only the latest wish counts: two calls before a pass lead to one write, of the second text.
  void ask(OwnRecord& own, std::optional<RecordText> text) {
    {
      const std::lock_guard lock(mutex);
      own.desired = std::move(text);
    }
    // Outside the lock, because the pass takes the same mutex and would block if the runner ran it
    // within this call.
    runner->request();
  }

  PrivateFolder folder;
  ErrorSink messages;
  std::mutex messagesMutex;
  RecordOwnership ownership;
  std::string runName;             // what the own records' names share
  std::set<std::string> reported;  // records found unreadable, told once

  std::mutex mutex;  // over the records' desired and retired
  OwnRecord tile;
  OwnRecord quilt;

  std::unique_ptr<TaskRunner> runner;  // last: it finishes before the rest goes
};

RecoveryStore::RecoveryStore(std::filesystem::path folder, ErrorSink messages,
                             RecordOwnership ownership, const RunnerMaker& makeRunner)
    : writer_(
          std::make_unique<Writer>(std::move(folder), std::move(messages), std::move(ownership))) {
  // The task holds the Writer's address and not this store's: the Writer stays where it is when
  // the store is moved.
  Writer* writer = writer_.get();
  writer_->runner = makeRunner([writer] { writer->bringUpToDate(); });
}

// Defaulted here and not in the header because destroying the unique_ptr needs the complete
// Writer.
RecoveryStore::RecoveryStore(RecoveryStore&&) noexcept = default;
RecoveryStore& RecoveryStore::operator=(RecoveryStore&&) noexcept = default;
RecoveryStore::~RecoveryStore() = default;

const std::filesystem::path& RecoveryStore::folder() const {
  return writer_->folder.path();
}
const RecordOwner& RecoveryStore::self() const {
  return writer_->ownership.self;
}
const std::string& RecoveryStore::ownFileName() const {
  return writer_->tile.name;
}
const std::string& RecoveryStore::ownQuiltFileName() const {
  return writer_->quilt.name;
}

void RecoveryStore::report(const std::string& line) {
  writer_->say(line);
}

// Gives the other runs' tile records, live ones included, so callers have to ask isLive()
// themselves. A folder that cannot be listed gives an empty result.
std::vector<FoundRecord> RecoveryStore::records() {
  std::vector<FoundRecord> found;
  std::vector<std::string> names;
  try {
    names = writer_->folder.list(kSuffix, kMostRecords);
  } catch (const std::system_error& error) {
    report("quiltworks: cannot look for recovery records in " + std::string(error.what()) + ": " +
           error.code().message());
    return found;
  }
  for (const std::string& name : names) {
    // The quilt's records are read by the quilt.
    if (name == writer_->tile.name || name.starts_with(kQuiltPrefix)) continue;
    std::string problem;
    try {
      const std::optional<PrivateFileContents> contents =
          writer_->folder.read(name, kLargestRecord);
      if (!contents) continue;  // gone since the listing
      // Parsing comes before push_back runs, so a corrupt record leaves nothing in the list.
      found.push_back({name, contents->modified, parseRecoveryRecord(contents->bytes)});
      continue;
    } catch (const CorruptRecord& corrupt) {
      problem = corrupt.what();
    } catch (const std::length_error&) {
      problem = "it is too large";
    } catch (const std::system_error& error) {
      problem = readProblem(error);
    }
    reportIgnored(name, problem);
  }
  // Oldest change first, the order in which the records are offered; equal times keep the order of
  // the listing.
  std::stable_sort(found.begin(), found.end(), [](const FoundRecord& a, const FoundRecord& b) {
    return a.modified < b.modified;
  });
  return found;
}

// Like records(), but the bytes are handed on unparsed, and `wanted` sees each record before it is
// kept.
std::vector<FoundRecordText> RecoveryStore::quiltRecordTexts(
    const std::function<bool(const FoundRecordText&)>& wanted) {
  std::vector<FoundRecordText> found;
  std::vector<std::string> names;
  try {
    names = writer_->folder.list(kSuffix, kMostRecords);
  } catch (const std::system_error& error) {
    report("quiltworks: cannot look for recovery records in " + std::string(error.what()) + ": " +
           error.code().message());
    return found;
  }
  for (const std::string& name : names) {
    if (name == writer_->quilt.name || !name.starts_with(kQuiltPrefix)) continue;
    try {
      std::optional<PrivateFileContents> contents = writer_->folder.read(name, kLargestQuiltRecord);
      if (!contents) continue;  // gone since the listing
      FoundRecordText text{name, contents->modified, std::move(contents->bytes)};
      // A refused text is freed before the next file is read. One may take up to 67,174,400 bytes,
      // so keeping them all until the end could cost a lot.
      if (wanted(text)) found.push_back(std::move(text));
    } catch (const std::length_error&) {
      reportIgnored(name, "it is too large");
    } catch (const std::system_error& error) {
      reportIgnored(name, readProblem(error));
    }
  }
  std::stable_sort(
      found.begin(), found.end(),
      [](const FoundRecordText& a, const FoundRecordText& b) { return a.modified < b.modified; });
  return found;
}

void RecoveryStore::reportIgnored(const std::string& fileName, const std::string& reason) {
  // insert() reports true only for a name not seen before, so repeated listings do not repeat the
  // message. The set has no lock; the runner's task must stay away from it.
  if (writer_->reported.insert(fileName).second)
    report("quiltworks: recovery record " + (folder() / fileName).string() + " ignored: " + reason);
}

bool RecoveryStore::isLive(const std::optional<RecordOwner>& owner) const {
  if (!owner) return false;
  // The own run is settled by comparison, without asking mayRun.
  return *owner == self() || writer_->ownership.mayRun(*owner);
}

void RecoveryStore::keep(RecoveryRecord record) {
  record.owner = self();
  // The lambda owns its copy of the record, so the editor may go on changing the tile. The owner
  // is already set, hence the unused parameter.
  writer_->ask(writer_->tile, [record = std::move(record)](const RecordOwner&) {
    return recoveryRecordText(record);
  });
}

void RecoveryStore::drop() {
  writer_->ask(writer_->tile, std::nullopt);
}

// The text function runs later, in the runner's task and perhaps several times, so what it
// captures must stay alive and unchanged.
void RecoveryStore::keepQuilt(RecordText text) {
  writer_->ask(writer_->quilt, std::move(text));
}

void RecoveryStore::dropQuilt() {
  writer_->ask(writer_->quilt, std::nullopt);
}

// Does nothing for a live run's record, this run's included. When a record is taken over, keep()
// must come first: the pass then writes the new file before it deletes the found one.
void RecoveryStore::retire(const FoundRecord& found) {
  if (isLive(found)) return;
  {
    const std::lock_guard lock(writer_->mutex);
    writer_->tile.retired.push_back(found.fileName);
  }
  writer_->runner->request();
}

// The owner comes separately because the found text is unparsed. The name joins the quilt's list,
// so it waits for the quilt's own write and not the tile's.
void RecoveryStore::retireQuilt(const FoundRecordText& found,
                                const std::optional<RecordOwner>& owner) {
  if (isLive(owner)) return;
  {
    const std::lock_guard lock(writer_->mutex);
    writer_->quilt.retired.push_back(found.fileName);
  }
  writer_->runner->request();
}

void RecoveryStore::finish() {
  writer_->runner->finish();
}

}  // namespace qw
