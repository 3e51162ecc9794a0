/*
 * Writes the palette once its name is known to hit no tile; a refusal or a failed write ends the
 * run.
 */
#include "cli/PaletteExport.h"

#include "cli/ExportChecks.h"
#include "files/PaletteFile.h"
#include "platform/Failure.h"

namespace qw {

void exportPalette(const std::string& file, const std::filesystem::path& folder) {
  if (wouldReplaceATile(folder, file, {}))
    exportRefused("the palette " + file + " would replace a tile");
  try {
    // Dereferenced unchecked: the extension must have been accepted before this call.
    writePaletteFile(folder / file, *paletteFormatFor(file));
  } catch (const Failure& failure) {
    exportFails("writing " + file + ": " + failureText(failure));
  }
}

}  // namespace qw
