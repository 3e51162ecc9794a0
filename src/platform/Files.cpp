#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <utility>

#include "platform/Failure.h"
#include "platform/FieldReader.h"
#include "platform/FileErrors.h"
#include "platform/FileNames.h"
#include "platform/ReplacementFile.h"

namespace qw {
namespace {

// Tiles, listings and pictures are small; anything larger is not one of ours.
constexpr std::size_t kLargestFile = 64u << 20;

// Closes a descriptor however the reading ends.
class Descriptor {
 public:
  explicit Descriptor(int value) : value_(value) {}
  ~Descriptor() { ::close(value_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return value_; }

 private:
  int value_;
};

std::string readRegularFile(const std::filesystem::path& path) {
  // Non-blocking so that a pipe in the folder cannot stall the open; it is refused below.
  const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (opened < 0) raiseFileError(errno, path);
  const Descriptor file(opened);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) raiseFileError(errno, path);
  if (!S_ISREG(status.st_mode)) throw Failure(kPathFileAccessError);  // a folder, device or pipe
  if (static_cast<std::size_t>(status.st_size) > kLargestFile) throw Failure(kOutOfMemory);

  std::string bytes;
  std::array<char, 64 * 1024> chunk{};
  for (;;) {
    const ssize_t count = ::read(file.get(), chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) raiseFileError(errno, path);
    if (count == 0) return bytes;
    if (bytes.size() + static_cast<std::size_t>(count) > kLargestFile) throw Failure(kOutOfMemory);
    bytes.append(chunk.data(), static_cast<std::size_t>(count));
  }
}

struct ListingCommand {
  std::string_view suffix;
  std::string_view listingFile;
};

// A listing file name as the command gives it: printable, no blanks, nothing a shell would
// take as a further instruction.
bool isPlainListingName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 0x7F ||
        std::string_view("<>|&;\"*?").find(c) != std::string_view::npos)
      return false;
  }
  return true;
}

std::optional<ListingCommand> parseListingCommand(std::string_view command) {
  struct Form {
    std::string_view prefix;
    std::string_view suffix;
  };
  static constexpr std::array kForms{Form{"dir *.tsv /b >", ".tsv"},
                                     Form{"dir *.gif /b >", ".gif"}};
  for (const Form& form : kForms) {
    if (!command.starts_with(form.prefix)) continue;
    const std::string_view listingFile = command.substr(form.prefix.size());
    if (isPlainListingName(listingFile)) return ListingCommand{form.suffix, listingFile};
  }
  return std::nullopt;
}

}  // namespace

struct Files::OpenFile {
  OpenFile(Mode openMode, std::string contents)
      : mode(openMode), bytes(std::move(contents)), reader(bytes) {}
  explicit OpenFile(const std::filesystem::path& target) : mode(Mode::kWrite), reader(bytes) {
    output.emplace(target);
  }

  Mode mode;
  std::string bytes;  // the whole file being read
  FieldReader reader;
  std::optional<ReplacementFile> output;
};

Files::Files(std::filesystem::path folder) : folder_(std::move(folder)) {}

Files::~Files() = default;

void Files::openForReading(std::string_view name) {
  closeAllFiles();
  open_ = std::make_unique<OpenFile>(Mode::kText, readRegularFile(resolve(name)));
}

void Files::openForWriting(std::string_view name) {
  closeAllFiles();
  open_ = std::make_unique<OpenFile>(resolve(name));
}

void Files::openForBytes(std::string_view name) {
  closeAllFiles();
  open_ = std::make_unique<OpenFile>(Mode::kBytes, readRegularFile(resolve(name)));
}

double Files::readNumberField() {
  return openFor(Mode::kText).reader.readNumber();
}

std::string Files::readTextField() {
  return openFor(Mode::kText).reader.readText();
}

std::string Files::readBytes(std::size_t count) {
  return openFor(Mode::kBytes).reader.readBytes(count);
}

bool Files::atEndOfFile() const {
  if (!open_) throw Failure(kBadFileNameOrNumber);
  if (open_->mode == Mode::kWrite) throw Failure(kBadFileMode);
  return open_->reader.atEnd();
}

void Files::writeText(std::string_view text) {
  OpenFile& file = openFor(Mode::kWrite);
  try {
    file.output->write(text);
  } catch (...) {
    open_.reset();  // the output has already been discarded
    throw;
  }
}

void Files::closeAllFiles() {
  // Taken out first so that a failed commit leaves no file open.
  const std::unique_ptr<OpenFile> file = std::move(open_);
  if (file && file->mode == Mode::kWrite) file->output->commit();
}

void Files::deleteFile(std::string_view name) {
  const std::filesystem::path path = resolve(name);
  if (::unlink(path.c_str()) != 0) raiseFileError(errno, path);
}

void Files::runShell(std::string_view command) {
  const std::optional<ListingCommand> listing = parseListingCommand(command);
  if (!listing) throw Failure(kFeatureUnavailable);
  const std::filesystem::path listingPath = resolve(listing->listingFile);
  std::string text;
  for (const std::string& name : listMatchingNames(folder_, listing->suffix, listingPath))
    text += name + "\r\n";
  ReplacementFile output(listingPath);
  output.write(text);
  output.commit();
}

void Files::writeBytes(std::string_view name, std::string_view bytes) {
  openForWriting(name);
  writeText(bytes);
  closeAllFiles();
}

std::string Files::readWholeFile(std::string_view name) {
  closeAllFiles();
  return readRegularFile(resolve(name));
}

std::filesystem::path Files::resolve(std::string_view name) const {
  return resolveName(folder_, name);
}

Files::OpenFile& Files::openFor(Mode mode) {
  if (!open_) throw Failure(kBadFileNameOrNumber);
  if (open_->mode != mode) throw Failure(kBadFileMode);
  return *open_;
}

}  // namespace qw
