/*
 * Helps an export with its file names and messages: it completes a tile's name, words a failure,
 * and tells whether writing an output would land on a tile.
 */
#include "app/ExportChecks.h"

#include <fcntl.h>

#include <system_error>

#include "platform/FileNames.h"

namespace qw {
namespace {

bool isTileFileName(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  constexpr std::string_view kExtension = ".tsv";
  // The strict comparison means a file called just ".tsv" is no tile, while "a.TSV" is.
  return name.size() > kExtension.size() &&
         sameNameIgnoringCase(std::string_view(name).substr(name.size() - kExtension.size()),
                              kExtension);
}

bool replaces(const std::filesystem::path& output, std::span<const std::filesystem::path> tiles) {
  std::error_code unknown;
  for (const std::filesystem::path& tile : tiles)
    if (std::filesystem::equivalent(output, tile, unknown)) return true;
  // Following links catches a link named "a.png" that leads to a .tsv file; an output that does
  // not exist gives an error, hence false.
  const std::filesystem::path file = std::filesystem::canonical(output, unknown);
  return !unknown && std::filesystem::is_regular_file(file, unknown) && isTileFileName(file);
}

}  // namespace

std::string tileFileName(std::string_view argument) {
  std::string name(argument);
  // Only the last part of the path counts: "d.x/rose" becomes "d.x/rose.TSV", "rose.bak" stays.
  if (std::filesystem::path(name).filename().string().find('.') == std::string::npos)
    name += ".TSV";
  return name;
}

std::string failureText(const Failure& failure) {
  return std::string(failureMessage(failure.code())) + " (" + std::to_string(failure.code()) + ")";
}

// An absolute output replaces the folder when the two are joined.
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
