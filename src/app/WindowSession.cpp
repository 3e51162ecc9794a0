#include "app/WindowSession.h"

#include "app/KeyTable.h"
#include "editor/Keys.h"
#include "platform/Failure.h"

namespace qw {

WindowSession::WindowSession(Editor& editor) : editor_(editor) {
  editor_.platform.setCloseAnswer([this] { closeRequested(); });
}

WindowSession::~WindowSession() {
  // From here on a close request ends the run, as on a failure report.
  editor_.platform.setCloseAnswer(nullptr);
}

void WindowSession::closeRequested() {
  if (!editor_.hasUnsavedWork() || quitQuestionShows_) throw ProgramExit(RunEnd::Finished);
  closeHeld_ = true;
}

Input WindowSession::pollInput() {
  if (!closeHeld_) {
    Input input = editor_.platform.pollInput();
    if (!closeHeld_) return input;  // else the poll met the request: it is taken here
  }
  closeHeld_ = false;
  // The tile may have been saved on the screen where the request came.
  if (!editor_.hasUnsavedWork()) throw ProgramExit(RunEnd::Finished);
  return {std::string(1, keys::kEscape), std::nullopt};
}

void WindowSession::dispatch() {
  quitQuestionShows_ = editor_.state.LastKey == std::string(1, keys::kEscape);
  dispatchKey(editor_);
  quitQuestionShows_ = false;
}

void WindowSession::showTileStatus() {
  const std::string& name = editor_.state.FileName;
  const bool unsaved = editor_.hasUnsavedWork();
  if (statusShown_ && name == shownName_ && unsaved == shownUnsaved_) return;
  editor_.platform.frontend().showTileStatus(name, unsaved);
  statusShown_ = true;
  shownName_ = name;
  shownUnsaved_ = unsaved;
}

}  // namespace qw
