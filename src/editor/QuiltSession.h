#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "editor/EditorLayout.h"
#include "editor/Quilt.h"
#include "editor/QuiltHistory.h"
#include "platform/FileStamp.h"

namespace qw {

// The quilt being worked on and everything around it that outlives a visit to its screen: the
// cell cursor, the tile it puts, its file and history.
struct QuiltSession {
  Quilt quilt;
  int cursorX = 0;
  int cursorY = 0;
  int viewX = 0;  // the cell at the screen's top left
  int viewY = 0;
  bool wrapView = false;           // the quilt repeated around its edges, as F4 left it
  QuiltCell current;               // what SPACE puts; an empty name before any tile is chosen
  std::string fileName;            // what S writes; empty while the quilt has no name
  std::optional<FileStamp> stamp;  // the file as the load or save left it
  Quilt savedQuilt;                // as last loaded, saved or started
  QuiltHistory history;
  // The screen cell a drag with the left button last reached, while the button is held.
  std::optional<layout::GridCell> stroke;
  // The recovery record asked for last, while one is kept: the quilt file it was made for, its
  // key, and the quilt it holds.
  struct KeptRecord {
    std::string fileName;
    std::string key;
    std::shared_ptr<const Quilt> quilt;
  };
  std::optional<KeptRecord> recoveryKept;

  QuiltSession() { history.start(quilt); }

  bool hasUnsavedChanges() const { return !(quilt == savedQuilt); }
  void markSaved() { savedQuilt = quilt; }
  // A fresh start on another quilt: the cursor home, no history behind it.
  void startOn(Quilt replacement);
};

}  // namespace qw
