#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace qw {

// The file services over one folder (the current directory of a normal run). At most one file
// is open at a time. Names are matched case-insensitively against existing files, component by
// component; a new file gets the name as given. Every failure raises a qw::Failure with the
// code of the matching message.
class Files {
 public:
  explicit Files(std::filesystem::path folder);
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

  void openForReading(std::string_view name);  // 53 when missing
  void openForWriting(std::string_view name);  // written beside, renamed over the old on close
  void openForBytes(std::string_view name);

  double readNumberField();  // 62 at the end of the file
  std::string readTextField();
  std::string readBytes(std::size_t count);  // fewer bytes only at the end of the file
  bool atEndOfFile() const;

  void writeText(std::string_view text);
  void closeAllFiles();  // commits a file being written; harmless when none is open

  void deleteFile(std::string_view name);

  // The only shell commands the program issues, carried out natively:
  // "dir *.tsv /b >FILE" and "dir *.gif /b >FILE". Anything else fails with 73.
  void runShell(std::string_view command);

  // Whole-file helpers for the screen snapshot.
  void writeBytes(std::string_view name, std::string_view bytes);
  std::string readWholeFile(std::string_view name);

  // The path an existing file of this name has, matched case-insensitively, or the path a new
  // one would get.
  std::filesystem::path resolve(std::string_view name) const;

 private:
  enum class Mode { kText, kBytes, kWrite };
  struct OpenFile;
  OpenFile& openFor(Mode mode);  // the open file, when it is open in that mode

  std::filesystem::path folder_;
  std::unique_ptr<OpenFile> open_;
};

}  // namespace qw
