// Preloaded into a program, this makes it see a file system without unnamed files, as on vfat,
// exFAT or SMB: every open with O_TMPFILE fails, with EOPNOTSUPP, or with EISDIR (the answer of
// kernels that do not know the flag) when QUILTWORKS_TMPFILE_ERROR is "EISDIR".
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

using OpenAt = int (*)(int, const char*, int, ...);

int refusal() {
  const char* chosen = std::getenv("QUILTWORKS_TMPFILE_ERROR");
  return chosen != nullptr && std::strcmp(chosen, "EISDIR") == 0 ? EISDIR : EOPNOTSUPP;
}

bool asksForUnnamedFile(int flags) {
  return (flags & O_TMPFILE) == O_TMPFILE;
}

mode_t modeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || asksForUnnamedFile(flags) ? va_arg(arguments, mode_t) : 0;
}

int forward(const char* symbol, int folder, const char* path, int flags, mode_t mode) {
  if (asksForUnnamedFile(flags)) {
    errno = refusal();
    return -1;
  }
  const auto next = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, symbol));
  return next(folder, path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return forward("openat", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return forward("openat64", AT_FDCWD, path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return forward("openat", folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return forward("openat64", folder, path, flags, mode);
}
}
