#include "platform/FileErrors.h"

#include <cerrno>
#include <system_error>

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

void raiseFileError(int error, const std::filesystem::path& path) {
  if (error == ENOENT) {
    std::error_code ignored;
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ignored))
      throw Failure(kPathNotFound);
  }
  throw Failure(failureCodeForError(error));
}

}  // namespace qw
