#include "cli/PaletteExport.h"

#include "cli/ExportChecks.h"
#include "files/PaletteFile.h"
#include "platform/Failure.h"
#include "platform/TerminalText.h"

namespace qw {

int exportPalette(const std::string& file, const std::filesystem::path& folder,
                  std::ostream& errors) {
  if (wouldReplaceATile(folder, file, {})) {
    writeErrorLine(errors, "quiltworks: the palette " + file + " would replace a tile");
    return kExportRefused;
  }
  try {
    writePaletteFile(folder / file, *paletteFormatFor(file));
  } catch (const Failure& failure) {
    writeErrorLine(errors, "quiltworks: writing " + file + ": " + failureText(failure));
    return kCannotExport;
  }
  return kExported;
}

}  // namespace qw
