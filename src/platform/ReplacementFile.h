#pragma once

#include <filesystem>
#include <string_view>

namespace qw {

// A file written beside its target under a temporary name and renamed over the target only
// once every byte is on the disk, so a failed write never leaves a half-written file where a
// good one was. Anything not committed is removed.
class ReplacementFile {
 public:
  explicit ReplacementFile(std::filesystem::path target);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  const std::filesystem::path& temporaryPath() const { return temporary_; }

  void write(std::string_view bytes);
  void commit();

 private:
  [[noreturn]] void fail(int error);
  void discard() noexcept;

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int descriptor_ = -1;
};

}  // namespace qw
