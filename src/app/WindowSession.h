#pragma once

#include <string>

#include "editor/Editor.h"

namespace qw {

// The window's side of a run: the title names the tile and marks unsaved changes, and closing
// the window never loses a changed tile silently. A close request with an unchanged tile ends
// the run (status 0) at once, on any screen. With a changed tile it is held until the editor
// screen next reads a key and taken there as ESC, so the editor's own quit question is asked; a
// further request while that question (or the credits after it) shows ends the run.
class WindowSession {
 public:
  // Answers the close requests of the key stream until destroyed.
  explicit WindowSession(Editor& editor);
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // The main loop's key or pointer event: a held close request as ESC, else the keyboard's poll.
  Input pollInput();
  // Runs LastKey's command; while ESC's runs, its question is on screen.
  void dispatch();
  // Tells the front end the tile's name and unsaved mark when either changed.
  void showTileStatus();

 private:
  void closeRequested();

  Editor& editor_;
  bool closeHeld_ = false;
  bool quitQuestionShows_ = false;
  bool statusShown_ = false;
  std::string shownName_;
  bool shownUnsaved_ = false;
};

}  // namespace qw
