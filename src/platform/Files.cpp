/*
 * Opens, reads, skips and writes files relative to one folder descriptor, with at most one stream
 * open. Each open call first closes the current file, which commits it if it was being written,
 * then resolves the name and builds an OpenFile for one mode; later calls reach it through
 * openFor, which checks that mode. Reads pass through a FieldReader that buffers ahead of the
 * descriptor, while writes go to a ReplacementFile that closeAllFiles commits and then hands to
 * the store, if there is one. Most operations run inside naming, which adds the operation and file
 * name to a failure.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <utility>

#include "platform/Failure.h"
#include "platform/FieldReader.h"
#include "platform/FileErrors.h"
#include "platform/FileNames.h"
#include "platform/ReplacementFile.h"

namespace qw {
namespace {

Descriptor openRegularFile(int folder, const std::filesystem::path& path) {
  // Non-blocking so that a pipe in the folder cannot stall the open; it is refused below.
  Descriptor file(::openat(folder, pathFromFolder(path), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.isOpen()) raiseFileError(errno, folder, path);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) raiseFileError(errno, folder, path);
  if (!S_ISREG(status.st_mode)) throw Failure(kPathFileAccessError);  // a folder, device or pipe
  return file;
}

Descriptor openFolder(const std::filesystem::path& path) {
  // O_PATH gives a descriptor that serves only as a starting point for the *at calls and needs no
  // read permission on the folder; readFolder opens the folder again to list it.
  Descriptor folder(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.isOpen()) {
    Failure failure(failureCodeForError(errno));
    failure.setContext("opening", path.string());
    throw failure;
  }
  return folder;
}

ByteSource chunksOf(const Descriptor& file) {
  // Only the descriptor's number is captured, so the Descriptor must stay open as long as the
  // source is used. A read interrupted by a signal is tried again; a count of 0 is the end of the
  // file.
  return [descriptor = file.get()](std::span<char> into) -> std::size_t {
    for (;;) {
      const ssize_t count = ::read(descriptor, into.data(), into.size());
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) throw Failure(failureCodeForError(errno));
    }
  };
}

// Runs a file operation; a failure in it names the operation and the file.
template <typename Action>
decltype(auto) naming(std::string_view operation, std::string_view name, Action&& action) {
  try {
    return action();
  } catch (Failure& failure) {
    // Caught by reference, so the context is added to the very exception that the bare throw
    // passes on.
    failure.setContext(operation, name);
    throw;
  }
}

}  // namespace

struct Files::OpenFile {
  OpenFile(Mode openMode, std::string_view openName, int folder,
           const std::filesystem::path& source)
      : mode(openMode),
        name(openName),
        input(openRegularFile(folder, source)),
        reader(chunksOf(input)) {
    // Only text loses its byte-order mark; in byte mode those three bytes are data and must come
    // out of readBytes.
    if (mode == Mode::kText) reader.skipByteOrderMark();
  }
  OpenFile(std::string_view openName, int folder, const std::filesystem::path& target)
      : mode(Mode::kWrite),
        name(openName),
        path(target),
        reader([](std::span<char>) { return std::size_t{0}; }) {
    output.emplace(folder, target);
  }

  Mode mode;
  std::string name;            // as the program gave it, for the failures it meets
  std::filesystem::path path;  // written: where it goes from the folder
  // Declared before reader, because members are built in this order and reader's source takes its
  // descriptor from input.
  Descriptor input;
  FieldReader reader;
  std::optional<ReplacementFile> output;
};

// folder_ is opened from folderPath_, not from the parameter, which has been moved from by then;
// this relies on folderPath_ being declared first.
Files::Files(std::filesystem::path folder)
    : folderPath_(std::move(folder)), folder_(openFolder(folderPath_)) {}

// Defined here, where OpenFile is a complete type, as its unique_ptr needs. It does not call
// closeAllFiles, so a file being written must be closed before this.
Files::~Files() = default;

void Files::openForReading(std::string_view name) {
  openToRead(Mode::kText, name);
}

void Files::openForWriting(std::string_view name) {
  closeAllFiles();
  refreshFromStore();  // the name may match, in another case, a file another user has just made
  naming("writing", shown(name), [&] {
    open_ =
        std::make_unique<OpenFile>(shown(name), folder_.get(), resolveName(folder_.get(), name));
  });
}

void Files::openForBytes(std::string_view name) {
  openToRead(Mode::kBytes, name);
}

void Files::openToRead(Mode mode, std::string_view name) {
  closeAllFiles();
  naming("opening", shown(name), [&] {
    // Assigned only once the file has been opened, so a failure leaves no file open.
    open_ = std::make_unique<OpenFile>(mode, shown(name), folder_.get(),
                                       resolveName(folder_.get(), name));
  });
}

double Files::readNumberField() {
  OpenFile& file = openFor(Mode::kText);
  return naming("reading", file.name, [&] { return file.reader.readNumber(); });
}

std::string Files::readBytes(std::size_t count) {
  OpenFile& file = openFor(Mode::kBytes);
  return naming("reading", file.name, [&] { return file.reader.readBytes(count); });
}

void Files::skipBytes(std::uint64_t count) {
  OpenFile& file = openFor(Mode::kBytes);
  naming("reading", file.name, [&] {
    // The descriptor already stands past the bytes read ahead, so those are dropped first and only
    // the rest moves it. After readBytes(16) from a full first chunk of 65536, skipping 100000
    // drops 65520 and moves on 34480, to offset 100016, which is 16 + 100000.
    const std::uint64_t left = file.reader.dropReadAhead(count);
    if (left == 0) return;
    // A skip past the end stops at the end, however far it claims to go.
    const int descriptor = file.input.get();
    struct stat status {};
    const off_t here = ::lseek(descriptor, 0, SEEK_CUR);
    if (here < 0 || ::fstat(descriptor, &status) != 0) throw Failure(failureCodeForError(errno));
    // Held at 0 in case the file has shrunk below the current offset. Comparing with room before
    // the cast also keeps a huge count from overflowing off_t: a count below room fits.
    const auto room = static_cast<std::uint64_t>(std::max<off_t>(status.st_size - here, 0));
    const off_t moved = left >= room
                            ? ::lseek(descriptor, 0, SEEK_END)
                            : ::lseek(descriptor, here + static_cast<off_t>(left), SEEK_SET);
    if (moved < 0) throw Failure(failureCodeForError(errno));
  });
}

void Files::writeText(std::string_view text) {
  OpenFile& file = openFor(Mode::kWrite);
  try {
    naming("writing", file.name, [&] { file.output->write(text); });
  } catch (...) {
    // Without this, the next closeAllFiles would try to commit the failed output.
    open_.reset();  // the output has already been discarded
    throw;
  }
}

void Files::closeAllFiles() {
  // Taken out first so that a failed commit leaves no file open.
  const std::unique_ptr<OpenFile> file = std::move(open_);
  if (file && file->mode == Mode::kWrite) {
    naming("writing", file->name, [&] {
      // The commit comes first, since the store is to keep the new file, not the one it replaces.
      file->output->commit();
      keepInStore(file->path);
    });
  }
}

void Files::writeTogether(std::span<const NamedBytes> files) {
  closeAllFiles();
  refreshFromStore();
  std::vector<std::filesystem::path> targets;
  std::vector<std::string> shownNames;
  std::vector<std::unique_ptr<ReplacementFile>> outputs;
  // Every file is written in full before the first is committed, so a bad name or a full disk met
  // here throws while all the targets are still untouched. shownNames stays in step with outputs,
  // one name for each.
  for (const NamedBytes& file : files) {
    shownNames.push_back(shown(file.name));
    naming("writing", shownNames.back(), [&] {
      targets.push_back(resolveName(folder_.get(), file.name));
      outputs.push_back(std::make_unique<ReplacementFile>(folder_.get(), targets.back()));
      outputs.back()->write(file.bytes);
    });
  }
  std::vector<ReplacementFile*> committed;
  for (const auto& output : outputs) committed.push_back(output.get());
  ReplacementFile::commitAll(committed, shownNames);
  for (const std::filesystem::path& target : targets) keepInStore(target);
}

std::vector<std::string> Files::listFiles(std::string_view pattern) {
  return naming("listing", shown(pattern), [&] {
    // "*.tsv" leaves the suffix ".tsv", and "*" alone leaves an empty one, which every name ends
    // in.
    if (!pattern.starts_with('*')) throw Failure(kBadFileName);
    refreshFromStore();
    return listMatchingNames(folder_.get(), pattern.substr(1));
  });
}

void Files::enterFolder(std::string_view name) {
  // Done while folder_ and folderPath_ are still the old ones, because the open file's target is
  // relative to them.
  closeAllFiles();
  const std::filesystem::path path = resolveFolderName(folder_.get(), name);
  Descriptor entered(
      ::openat(folder_.get(), pathFromFolder(path), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!entered.isOpen()) {
    // raiseFileError would report a missing "tiles" as a missing file, since its parent exists or
    // it has none.
    if (errno == ENOENT) throw Failure(kPathNotFound);
    raiseFileError(errno, folder_.get(), path);
  }
  folder_ = std::move(entered);
  folderPath_ = path.is_absolute() ? path : folderPath_ / path;
  // shown joins the two texts as they are, so the separator comes from the name given: "tiles/"
  // and "a.tsv" show as "tiles/a.tsv".
  shownFolder_ += name;
}

bool Files::hasEntry(std::string_view name) const {
  return hasEntryNamed(folder_.get(), name);
}

std::string Files::shown(std::string_view name) const {
  if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return std::string(name);
  return shownFolder_ + std::string(name);
}

std::filesystem::path Files::resolve(std::string_view name) const {
  // Joining with a path that starts at the root yields that path alone, so a rooted name is not
  // put under the folder; keepInStore relies on the same.
  return folderPath_ / resolveName(folder_.get(), name);
}

void Files::refreshFromStore() {
  if (store_) store_->refresh();
}

void Files::keepInStore(const std::filesystem::path& path) {
  if (store_) store_->keep(folder() / path);
}

Files::OpenFile& Files::openFor(Mode mode) {
  if (!open_) throw Failure(kBadFileNameOrNumber);
  if (open_->mode != mode) throw Failure(kBadFileMode);
  return *open_;
}

}  // namespace qw
