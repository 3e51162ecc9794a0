#include "frontends/web/WebFolderStore.h"

#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <system_error>

#include "platform/Descriptor.h"
#include "platform/Failure.h"

// The page's side of these calls is Module.qw in web/runtime.js.
// clang-format off
EM_ASYNC_JS(void, qwRefreshFolder, (), {
  await Module.qw.refreshFolder();
});

EM_ASYNC_JS(void, qwWaitForFolder, (), {
  await Module.qw.waitForFolder();
});

EM_ASYNC_JS(int, qwKeepInStore, (const char* path), {
  return await Module.qw.keepInStore(UTF8ToString(path));
});
// clang-format on

namespace qw {
namespace {

// A copied example keeps the permissions of its original, as copy_file's copies did.
constexpr mode_t kPermissionBits = 0777;
constexpr std::size_t kCopyChunk = 4096;

// One example into the folder, unless a file of its name is there; one it could not write whole
// goes again. (The library's copy_file would bring its file streams into the program.)
void copyExample(const std::filesystem::path& from, const std::filesystem::path& to) {
  const qw::Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat source {};
  if (!in.isOpen() || ::fstat(in.get(), &source) != 0) return;
  qw::Descriptor out(
      ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (!out.isOpen()) return;
  bool whole = ::fchmod(out.get(), source.st_mode & kPermissionBits) == 0;
  std::array<char, kCopyChunk> chunk{};
  ssize_t count = 0;
  while (whole && (count = ::read(in.get(), chunk.data(), chunk.size())) > 0)
    whole = ::write(out.get(), chunk.data(), static_cast<std::size_t>(count)) == count;
  whole = out.close() == 0 && whole && count == 0;
  if (!whole) ::unlink(to.c_str());
}

// The first time (an empty folder) the examples are copied in; a tile of the same name is never
// overwritten.
void fillWithExamplesWhenEmpty(const std::filesystem::path& folder,
                               const std::filesystem::path& examples) {
  std::error_code error;
  if (!std::filesystem::is_empty(folder, error) || error) return;
  for (const auto& example : std::filesystem::directory_iterator(examples, error))
    copyExample(example.path(), folder / example.path().filename());
}

}  // namespace

void settleFolder(const std::filesystem::path& folder, const std::filesystem::path& examples) {
  qwWaitForFolder();
  fillWithExamplesWhenEmpty(folder, examples);
}

void WebFolderStore::refresh() {
  qwRefreshFolder();
}

void WebFolderStore::keep(const std::filesystem::path& path) {
  if (const int refusal = qwKeepInStore(path.c_str())) throw Failure(refusal);
}

}  // namespace qw
