#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

namespace qw {

// Where a start from the desktop menu works, and what it finds there. The menu starts the
// program with no tile in the home folder; it then works in a folder of its own, which holds
// the examples from the first time on, so the file lists are never empty.
struct MenuStart {
  std::filesystem::path home;
  std::filesystem::path examples;  // the installed examples, perhaps missing
};

// The home folder: $HOME when it is an absolute path, else the user's entry in the password
// database; nothing when neither names one.
std::optional<std::filesystem::path> homeFolder();

// The examples installed with the program: share/quiltworks/examples beside the folder of the
// executable, whatever the prefix.
std::filesystem::path installedExamples();

// The documents folder that the text of a user-dirs.dirs file names (XDG_DOCUMENTS_DIR, as
// "$HOME/..." or an absolute path); nothing when it names none.
std::optional<std::filesystem::path> documentsFolderIn(std::string_view userDirs,
                                                       const std::filesystem::path& home);

// Quiltworks/ in the documents folder of ~/.config/user-dirs.dirs when that folder exists,
// else ~/Quiltworks/. The file counts only as a small regular file.
std::filesystem::path ownFolder(const std::filesystem::path& home);

// Makes the folder when it is missing and copies in each example it lacks; a file that has an
// example's name in any case, the user's own, is never touched. Throws Failure.
void addMissingExamples(const std::filesystem::path& folder, const std::filesystem::path& examples);

// The folder the editor works in: its own, made and completed, when no tile is named and the
// current folder is the home folder; the current folder otherwise, or when its own cannot be
// made (which `errors` is told in one line).
std::filesystem::path workFolder(const std::filesystem::path& current, std::string_view tile,
                                 const std::optional<MenuStart>& menu, std::ostream& errors);

}  // namespace qw
