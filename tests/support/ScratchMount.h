#pragma once

#include <sys/mount.h>

#include <filesystem>

namespace qw::testing {

// A small file system of its own (64 KiB), mounted on a folder made for it for one test and
// detached at the end; needs root, so a test skips when it is not mounted.
class ScratchMount {
 public:
  explicit ScratchMount(const std::filesystem::path& where, unsigned long flags = 0)
      : where_(where), mounted_(mountOn(where, flags)) {}
  ~ScratchMount() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;
  bool mounted() const { return mounted_; }

 private:
  static bool mountOn(const std::filesystem::path& where, unsigned long flags) {
    std::filesystem::create_directories(where);
    return ::mount("none", where.c_str(), "tmpfs", flags, "size=64k") == 0;
  }

  std::filesystem::path where_;
  bool mounted_;
};

}  // namespace qw::testing
