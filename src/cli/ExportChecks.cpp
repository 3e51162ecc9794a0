#include "cli/ExportChecks.h"

#include <fcntl.h>

#include <string>
#include <system_error>
#include <vector>

#include "platform/Failure.h"
#include "platform/FileNames.h"
#include "platform/Files.h"

namespace qw {
namespace {

bool isTileFileName(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  constexpr std::string_view kExtension = ".tsv";
  return name.size() > kExtension.size() &&
         sameNameIgnoringCase(std::string_view(name).substr(name.size() - kExtension.size()),
                              kExtension);
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// Whether the file is one of the tile files of the folder under another name: a hard link.
bool isLinkToATileIn(const std::filesystem::path& file, const std::filesystem::path& folder) {
  std::vector<std::string> names;
  try {
    names = Files(folder).listFiles("*.tsv");
  } catch (const Failure&) {
    return false;  // a folder that cannot be listed holds no tile the editor can reach
  }
  std::error_code unknown;
  for (const std::string& name : names)
    if (std::filesystem::equivalent(file, folder / name, unknown)) return true;
  return false;
}

bool replaces(const std::filesystem::path& output, std::span<const std::filesystem::path> tiles) {
  std::error_code unknown;
  for (const std::filesystem::path& tile : tiles)
    if (std::filesystem::equivalent(output, tile, unknown)) return true;
  const std::filesystem::path file = std::filesystem::canonical(output, unknown);
  if (unknown || !std::filesystem::is_regular_file(file, unknown)) return false;
  if (isTileFileName(file)) return true;
  // Written in place, a file with more than one name changes every one of them.
  if (std::filesystem::hard_link_count(file, unknown) < 2 || unknown) return false;
  if (isLinkToATileIn(file, folderOf(file))) return true;
  for (const std::filesystem::path& tile : tiles)
    if (isLinkToATileIn(file, folderOf(tile))) return true;
  return false;
}

}  // namespace

std::string failureText(const Failure& failure) {
  return std::string(failureMessage(failure.code())) + " (" + std::to_string(failure.code()) + ")";
}

bool wouldReplaceATile(const std::filesystem::path& folder, std::string_view output,
                       std::span<const std::filesystem::path> tiles) {
  // The name as given, and the file the editor would take it for.
  if (replaces(folder / output, tiles)) return true;
  try {
    return replaces(resolveName(AT_FDCWD, (folder / output).string()), tiles);
  } catch (const Failure&) {
    return false;  // a name no file can have: writing it fails on its own
  }
}

}  // namespace qw
