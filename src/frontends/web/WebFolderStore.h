#pragma once

#include <filesystem>

#include "platform/Files.h"

namespace qw {

// The page's folder as the browser keeps it, one record a file, shared by every tab of the page
// (the page's side is web/runtime.js). Each call yields to the browser until the storage has
// answered.
class WebFolderStore : public FolderStore {
 public:
  void refresh() override;
  // A refusal is the failure the page gives for it: 61 for a full storage.
  void keep(const std::filesystem::path& path) override;
};

// Yields to the browser until the page has filled the folders from its storage (it reads them
// while the program starts), then copies the examples into the folder the first time (an empty
// folder); a tile of the same name is never overwritten.
void settleFolder(const std::filesystem::path& folder, const std::filesystem::path& examples);

}  // namespace qw
