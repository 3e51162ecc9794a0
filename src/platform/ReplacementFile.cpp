#include "platform/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include "platform/FileErrors.h"

namespace qw {
namespace {

constexpr int kCreateAttempts = 100;
constexpr std::size_t kLongestKeptName = 200;  // leaves room for the marks around it

std::string randomSuffix() {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kAlphabet[pick(entropy)];
  return suffix;
}

std::filesystem::path temporaryBeside(const std::filesystem::path& target) {
  const std::string name = target.filename().string().substr(0, kLongestKeptName);
  return target.parent_path() / ("." + name + ".quiltworks-" + randomSuffix());
}

}  // namespace

ReplacementFile::ReplacementFile(std::filesystem::path target) : target_(std::move(target)) {
  struct stat existing {};
  const bool replacing = ::stat(target_.c_str(), &existing) == 0;
  if (replacing && S_ISDIR(existing.st_mode)) raiseFileError(EISDIR, target_);
  for (int attempt = 0; descriptor_ < 0; ++attempt) {
    temporary_ = temporaryBeside(target_);
    descriptor_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor_ < 0 && (errno != EEXIST || attempt == kCreateAttempts))
      raiseFileError(errno, temporary_);
  }
  // The new file takes the place of the old one, permissions included.
  if (replacing && ::fchmod(descriptor_, existing.st_mode & 07777) != 0) fail(errno);
}

ReplacementFile::~ReplacementFile() {
  discard();
}

void ReplacementFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void ReplacementFile::commit() {
  if (::fsync(descriptor_) != 0) fail(errno);
  const int closed = ::close(std::exchange(descriptor_, -1));
  if (closed != 0) fail(errno);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  temporary_.clear();
}

void ReplacementFile::fail(int error) {
  discard();
  raiseFileError(error, target_);
}

void ReplacementFile::discard() noexcept {
  if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace qw
