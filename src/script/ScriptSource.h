#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace qw {

// Where a key script's text comes from, a piece at a time, so that a script of any length is
// played without being held whole.
class ScriptSource {
 public:
  virtual ~ScriptSource() = default;

  // The next piece of the text, empty at its end. Throws ProgramExit (RunEnd::BadScript) when
  // it cannot be read.
  virtual std::string_view nextPiece() = 0;

  // Whether rewind() can go back to the start: a text or a file on disk can, a pipe or a device
  // cannot.
  virtual bool canRewind() const = 0;

  // Back to the start of the text; only when canRewind().
  virtual void rewind() = 0;
};

// A script given as text, as --keys gives it.
std::unique_ptr<ScriptSource> scriptText(std::string text);

// A script file, read as it is played; a pipe or a device as a stream, which cannot be rewound.
// Throws ProgramExit (RunEnd::BadScript) when the file cannot be opened or read.
std::unique_ptr<ScriptSource> openScriptFile(const std::filesystem::path& path);

}  // namespace qw
