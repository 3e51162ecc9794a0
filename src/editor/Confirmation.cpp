/*
 * Draws a question and blocks, polling keys straight into the state's LastKey through a reference,
 * until it holds Y or N.
 */
#include "editor/Confirmation.h"

#include "editor/Keys.h"
#include "platform/VectorFont.h"

namespace qw {

bool awaitConfirmation(Editor& editor, std::string_view question) {
  drawText(editor.screen(), question, 60, 120, 15, 7);
  auto& key = editor.state.LastKey;
  do {
    key = keys::upperCased(editor.platform.pollKey());
  } while (key != "Y" && key != "N");
  return key == "Y";
}

}  // namespace qw
