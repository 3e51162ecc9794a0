#include "screens/QuitCommand.h"

#include "editor/Confirmation.h"
#include "editor/EditorScreen.h"
#include "screens/CreditsScreen.h"

namespace qw {

void confirmQuit(Editor& editor) {
  if (awaitConfirmation(editor)) showCredits(editor);
  editor.screen().clearScreen();
  redrawEditor(editor);
}

}  // namespace qw
