/*
 * Feeds key script text to its reader in pieces, where an empty piece means the end. Text given
 * directly comes as one whole piece. A file comes in reads of up to 64 KiB into one reused buffer,
 * so a piece of it holds only until the next nextPiece() call. Failures to open, read or rewind go
 * through cannotRead(), which throws ProgramExit with the system's error text.
 */
#include "script/ScriptSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "script/KeyScript.h"

namespace qw {
namespace {

class TextSource : public ScriptSource {
 public:
  explicit TextSource(std::string text) : text_(std::move(text)) {}

  std::string_view nextPiece() override {
    if (given_) return {};
    given_ = true;
    return text_;
  }
  bool canRewind() const override { return true; }
  void rewind() override { given_ = false; }

 private:
  std::string text_;
  bool given_ = false;
};

[[noreturn]] void cannotRead(const std::filesystem::path& path, int error) {
  throw ProgramExit(RunEnd::BadScript,
                    "cannot read key script file " + path.string() + ": " + std::strerror(error));
}

// An open file read through a buffer of its own; closed with the source. Only a file on disk
// is rewound: a pipe's bytes are gone once read, and a device may never end.
class FileSource : public ScriptSource {
 public:
  FileSource(std::filesystem::path path, int descriptor, bool onDisk)
      : path_(std::move(path)), descriptor_(descriptor), onDisk_(onDisk), buffer_(kBufferSize) {}
  ~FileSource() override { ::close(descriptor_); }
  // Two copies would close the same descriptor twice.
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::string_view nextPiece() override {
    for (;;) {
      const ssize_t count = ::read(descriptor_, buffer_.data(), buffer_.size());
      if (count >= 0) return {buffer_.data(), static_cast<std::size_t>(count)};
      // A signal can interrupt the read before a byte has come; the loop then tries again.
      if (errno != EINTR) cannotRead(path_, errno);
    }
  }

  bool canRewind() const override { return onDisk_; }

  void rewind() override {
    if (::lseek(descriptor_, 0, SEEK_SET) != 0) cannotRead(path_, errno);
  }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  std::filesystem::path path_;
  int descriptor_;
  bool onDisk_;
  std::vector<char> buffer_;
};

}  // namespace

std::unique_ptr<ScriptSource> scriptText(std::string text) {
  return std::make_unique<TextSource>(std::move(text));
}

std::unique_ptr<ScriptSource> openScriptFile(const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) cannotRead(path, errno);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    // Kept before close(), which may change errno.
    const int error = errno;
    ::close(descriptor);
    cannotRead(path, error);
  }
  auto file = std::make_unique<FileSource>(path, descriptor, S_ISREG(status.st_mode));
  // A directory opens for reading without error, so it is refused here; file already owns the
  // descriptor and closes it as the exception passes.
  if (S_ISDIR(status.st_mode)) cannotRead(path, EISDIR);
  return file;
}

}  // namespace qw
