#include "editor/Confirmation.h"

#include "editor/Keys.h"
#include "platform/VectorFont.h"

namespace qw {

bool awaitConfirmation(Editor& editor) {
  drawText(editor.screen(), "ARE YOU SURE (Y/N)", 60, 120, 15, 7);
  auto& key = editor.state.LastKey;
  do {
    key = keys::upperCased(editor.platform.pollKey());
  } while (key != "Y" && key != "N");
  return key == "Y";
}

}  // namespace qw
