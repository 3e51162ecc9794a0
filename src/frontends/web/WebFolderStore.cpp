#include "frontends/web/WebFolderStore.h"

#include <emscripten.h>

#include "platform/Failure.h"

// The page's side of these calls is Module.qw in web/runtime.js.
// clang-format off
EM_ASYNC_JS(void, qwRefreshFolder, (), {
  await Module.qw.refreshFolder();
});

EM_ASYNC_JS(int, qwKeepInStore, (const char* path), {
  return await Module.qw.keepInStore(UTF8ToString(path));
});
// clang-format on

namespace qw {

void WebFolderStore::refresh() {
  qwRefreshFolder();
}

void WebFolderStore::keep(const std::filesystem::path& path) {
  if (const int refusal = qwKeepInStore(path.c_str())) throw Failure(refusal);
}

}  // namespace qw
