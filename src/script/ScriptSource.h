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

  // The next piece of the text, empty at its end. Throws KeyScriptError when it cannot be read.
  virtual std::string_view nextPiece() = 0;

  // Back to the start of the text.
  virtual void rewind() = 0;
};

// A script given as text, as --keys gives it.
std::unique_ptr<ScriptSource> scriptText(std::string text);

// A script file, read as it is played. A file that cannot be read twice from its start (a pipe)
// is read whole at once. Throws KeyScriptError when the file cannot be opened or read.
std::unique_ptr<ScriptSource> openScriptFile(const std::filesystem::path& path);

}  // namespace qw
