/*
 * Turns operating system error numbers into the program's failure codes. failureCodeForError is a
 * plain mapping in which several errors share one code, and an error it does not list counts as a
 * path or file access error. raiseFileError throws the mapped code, but for a missing file it
 * first asks the file system whether the folder part exists.
 */
#include "platform/FileErrors.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/Failure.h"

namespace qw {

int failureCodeForError(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    case EISDIR:
    case ELOOP:
    case EBUSY:
    case ETXTBSY:
      return kPathFileAccessError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EIO:
      return kDeviceIoError;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return kBadFileName;
    case EBADF:
      return kBadFileNameOrNumber;
    case EEXIST:
      return kFileAlreadyExists;
    case EXDEV:
      return kRenameAcrossDisks;
    case ENOMEM:
      return kOutOfMemory;
    case ENOMEDIUM:
    case ENXIO:
      return kDiskNotReady;
    case ENODEV:
      return kDeviceUnavailable;
    case EMEDIUMTYPE:
      return kDiskMediaError;
    default:
      return kPathFileAccessError;
  }
}

void raiseFileError(int error, int folder, const std::filesystem::path& path) {
  // With "tiles/a.tsv" missing, "tiles" is looked up: absent or not a folder, it gives
  // kPathNotFound; otherwise kFileNotFound is thrown below. A bare "a.tsv" has no parent to check.
  // The lookup may change errno, which does no harm because the error came in as an argument.
  if (error == ENOENT && path.has_parent_path()) {
    struct stat parent {};
    if (::fstatat(folder, path.parent_path().c_str(), &parent, 0) != 0 || !S_ISDIR(parent.st_mode))
      throw Failure(kPathNotFound);
  }
  throw Failure(failureCodeForError(error));
}

}  // namespace qw
