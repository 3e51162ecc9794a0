/*
 * Confirms a quit, discarding both recovery records only after a yes and before the credits; a
 * refusal leaves them untouched and repaints.
 */
#include "screens/QuitCommand.h"

#include "editor/Confirmation.h"
#include "editor/EditorScreen.h"
#include "editor/Recovery.h"
#include "files/QuiltRecovery.h"
#include "screens/CreditsScreen.h"

namespace qw {

void confirmQuit(Editor& editor) {
  if (awaitConfirmation(editor)) {
    dropRecoveryRecord(editor);
    dropQuiltRecord(editor);
    showCredits(editor);
  }
  editor.screen().clearScreen();
  redrawEditor(editor);
}

}  // namespace qw
