// The start-up of the browser version. The page (web/runtime.js) fills the folders from the
// browser's storage while main starts, and passes its address's key script and tile name as the
// two arguments.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/EditorRun.h"
#include "app/KeyTable.h"
#include "editor/Editor.h"
#include "files/CHeader.h"
#include "files/DataExport.h"
#include "files/QuiltCHeader.h"
#include "files/QuiltExport.h"
#include "files/TileFile.h"
#include "files/TilePng.h"
#include "files/TileSheet.h"
#include "frontends/web/WebFolderStore.h"
#include "frontends/web/WebFrontend.h"
#include "page/AnnouncingFrontend.h"
#include "platform/AsciiCase.h"
#include "platform/Descriptor.h"
#include "platform/Failure.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/TerminalText.h"
#include "script/KeyScript.h"
#include "script/ScriptSource.h"
#include "script/ScriptedFrontend.h"

namespace {

// Where runtime.js mounts the folder kept in the browser's IndexedDB.
const std::filesystem::path kFolder = "/tiles";
// Where runtime.js mounts the browser's second kept folder, for the records of unsaved tiles.
const std::filesystem::path kRecoveryFolder = "/recovery";
// Where the build embeds the example tiles.
const std::filesystem::path kExamples = "/examples";
// The tileset of the folder's tiles: the picture and its TSX file, which names it.
const std::string kSheetName = "tiles";
const std::string kSheetPicture = kSheetName + ".png";
const std::string kSheetTileset = kSheetName + ".tsx";

// A JSON string of UTF-8 text.
std::string jsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      json += ' ';
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// The key table's rows for the page's list of keys, as the README's key table shows them.
std::string keyTableJson() {
  std::string json = "[";
  for (const qw::KeyBinding& row : qw::keyTable()) {
    if (json.size() > 1) json += ",";
    json += "[" + jsonString(row.keyName) + "," + jsonString(qw::referenceTitle(row)) + "," +
            jsonString(row.explanation) + "]";
  }
  return json + "]";
}

// An address can come from anyone: its shots and states only add new files to the folder, never
// write over a file (the user's tiles, pictures or DATA files) or reach outside it.
class AddressTargets {
 public:
  void refuseUnsafe(const qw::ScriptToken& token) {
    if (token.kind != qw::ScriptToken::Kind::Shot && token.kind != qw::ScriptToken::Kind::State)
      return;
    const std::string file = qw::lowerCasedAscii(token.file);
    if (file.ends_with(".tsv") || file.ends_with(".bas"))
      qw::failAtToken(token, "no shot or state may write a .tsv or .bas file, as", token.file);
    const bool plain = file.find_first_of("/\\") == std::string::npos && !file.starts_with('.') &&
                       file.find('\0') == std::string::npos;
    if (!plain)
      qw::failAtToken(token, "a shot or state writes only a plain name in the folder, not",
                      token.file);
    if (!named_.insert(file).second || existsInFolder(token.file))
      qw::failAtToken(token, "a shot or state writes only a new file, and there is one named",
                      token.file);
  }

 private:
  static bool existsInFolder(const std::string& name) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kFolder, error)) {
      if (qw::sameNameIgnoringCase(entry.path().filename().string(), name)) return true;
    }
    return false;
  }

  std::set<std::string> named_;  // lower-cased, so two tokens never name one file
};

std::optional<qw::KeyScript> scriptOf(std::string_view text) {
  if (text.empty()) return std::nullopt;
  qw::KeyScript script(qw::scriptText(std::string(text)));
  AddressTargets targets;
  try {
    script.check([&targets](const qw::ScriptToken& token) { targets.refuseUnsafe(token); });
  } catch (const qw::ProgramExit& refused) {  // a malformed or unsafe token
    qw::writeProgramLine(std::string(refused.what()) + "; the keyboard alone is used");
    return std::nullopt;
  }
  return script;
}

// The folder's tiles as saved, as --export-sheet lays them out by default.
std::optional<qw::WebDownload> sheetDownload(std::string_view kind) {
  qw::Files files(kFolder);
  files.keepIn(std::make_unique<qw::WebFolderStore>());  // the numbers kept are the folder's
  const qw::TileSheet sheet = qw::readTileSheet(files, {});
  if (sheet.fileNames.empty()) {
    qw::writeProgramLine("the folder holds no tiles for a tileset");
    return std::nullopt;
  }
  qw::WebDownload made =
      kind == "sheet"
          ? qw::WebDownload{kSheetPicture, qw::tileSheetPng(sheet)}
          : qw::WebDownload{kSheetTileset, qw::tilesetXml(sheet, kSheetName, kSheetPicture)};
  qw::keepTilesetOrder(files, sheet);
  return made;
}

// Only a tile of the folder, by its plain name: a path could read, and S then write, a file
// elsewhere, which the browser does not keep.
std::string tileNameOf(std::string argument) {
  const std::size_t start = std::min(argument.find_first_not_of(' '), argument.size());
  const std::string_view name = std::string_view(argument).substr(start);  // as the editor reads it
  const bool plain =
      name.find_first_of("/\\") == std::string_view::npos && name != "." && name != "..";
  if (plain) return argument;
  qw::writeProgramLine("the address's tile \"" + argument +
                       "\" is no plain name of a tile in the folder; the editor starts without it");
  return {};
}

// The header's identifier: the tile's, as --export-c gives it among the folder's tiles.
std::string headerIdentifier(const qw::Editor& editor) {
  std::vector<std::string> tiles;
  std::string file = editor.tileFileName();
  try {
    tiles = qw::Files(kFolder).listFiles("*.tsv");
    file = editor.platform.files.resolve(file).filename().string();  // as the folder has it
  } catch (const qw::Failure&) {
    // Without the listing the tile's own identifier stands.
  }
  return qw::cIdentifierAmong(file, tiles);
}

// The quilt as it is now, with its tiles as saved, numbered as the folder's tilesets are.
std::optional<qw::WebDownload> quiltHeaderDownload(const qw::Editor& editor) {
  if (!editor.quilt) {
    qw::writeProgramLine("no quilt is open for a header: Alt+Q opens the folder's quilt");
    return std::nullopt;
  }
  const std::string& file = editor.quilt->fileName;
  const std::string name =
      file.empty() ? "UNTITLED" : qw::upperCasedAscii(file.substr(0, file.find('.')));
  qw::Files files(kFolder);
  files.keepIn(std::make_unique<qw::WebFolderStore>());  // the numbers kept are the folder's
  return qw::WebDownload{name + ".h",
                         qw::quiltHeaderKeepingOrder(files, editor.quilt->quilt, name)};
}

// The open quilt's file, picture or map; the map's tileset is the tileset downloads' pair.
std::optional<qw::WebDownload> quiltDownload(const qw::Editor& editor, std::string_view kind) {
  if (!editor.quilt) {
    qw::writeProgramLine("no quilt is open: Alt+Q on the editor screen opens one");
    return std::nullopt;
  }
  qw::Files files(kFolder);
  files.keepIn(std::make_unique<qw::WebFolderStore>());  // the numbers kept are the folder's
  std::optional<qw::NamedBytes> made = qw::quiltDownload(files, *editor.quilt, kind, kSheetTileset);
  if (!made) return std::nullopt;
  return qw::WebDownload{std::move(made->name), std::move(made->bytes)};
}

std::optional<qw::WebDownload> download(const qw::Editor& editor, std::string_view kind) {
  const qw::TileGrid& tile = editor.state.Tile;
  const std::string& name = editor.state.FileName;
  if (kind == "tsv") return qw::WebDownload{name + ".tsv", qw::tileFileText(tile)};
  if (kind == "bas") return qw::WebDownload{name + ".bas", qw::dataFileText(tile)};
  if (kind == "h")
    return qw::WebDownload{name + ".h", qw::cHeaderText(tile, name, headerIdentifier(editor))};
  try {
    if (kind == "png") {
      qw::Files files(kFolder);
      files.keepIn(std::make_unique<qw::WebFolderStore>());
      const std::optional<std::uint8_t> transparent = qw::keptTransparentColour(files);
      return qw::WebDownload{name + ".png", qw::tilePng(tile, 1, 1, transparent)};
    }
    if (kind == "sheet" || kind == "tsx") return sheetDownload(kind);
    if (kind == "quilt-h") return quiltHeaderDownload(editor);
    if (kind.starts_with("quilt")) return quiltDownload(editor, kind);
  } catch (const qw::Failure& failure) {
    const std::string file = failure.operation() + " " + failure.fileName() + ": ";
    qw::writeProgramLine("cannot make the download: " + (failure.fileName().empty() ? "" : file) +
                         failure.what());
  } catch (const std::exception& error) {
    qw::writeProgramLine(std::string("cannot make the download: ") + error.what());
  }
  return std::nullopt;
}

int runInPage(std::string_view scriptText, std::string tileName) {
  // The splash needs no file: without a script (checked against the folder) the first frame
  // comes while the storage is read, and the first page event waits for it.
  const bool settledFirst = !scriptText.empty();
  if (settledFirst) qw::settleFolder(kFolder, kExamples);
  std::optional<qw::KeyScript> script = scriptOf(scriptText);
  qw::WebFrontend* frontend = nullptr;
  qw::AnnouncingFrontend* announcer = nullptr;
  // Called once: the script moves into the front end made then, in front of the page; the
  // page's own keys are told in words.
  const auto makeFrontend = [&](const qw::Screen& screen) -> std::unique_ptr<qw::Frontend> {
    auto web = std::make_unique<qw::WebFrontend>(screen);
    web->afterFirstFrame([] { qw::tellPageKeyTable(keyTableJson()); });
    if (!settledFirst) web->settleFolderAtFirstEvent(kFolder, kExamples);
    frontend = web.get();
    auto page = std::make_unique<qw::AnnouncingFrontend>(std::move(web), qw::tellPageAnnouncement);
    announcer = page.get();
    if (!script) return page;
    return std::make_unique<qw::ScriptedFrontend>(std::move(page), std::move(*script), screen,
                                                  kFolder);
  };
  const auto prepare = [&frontend, &announcer](qw::Editor& editor) {
    announcer->follow(editor);
    editor.files().keepIn(std::make_unique<qw::WebFolderStore>());
    frontend->setDownloadMaker([&editor](std::string_view kind) { return download(editor, kind); });
    // The page cannot tell whether another tab still runs: each tab keeps its own record, and
    // takes the others' as those of tabs that are gone. Every page has the same process id, so
    // the moment it started tells its runs apart, a reload's too. It writes in place, having no
    // threads.
    qw::RecordOwner self = qw::thisRunsOwner();
    self.started = "page/" + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count());
    editor.recovery.emplace(qw::RecoveryStore(
        kRecoveryFolder, qw::standardError(),
        qw::RecordOwnership{std::move(self), [](const qw::RecordOwner&) { return false; }}));
  };
  return qw::runEditorOn(kFolder, makeFrontend, tileNameOf(std::move(tileName)), prepare);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view script = argc > 1 ? argv[1] : "";
  const std::string tileName = argc > 2 ? argv[2] : "";
  const int status = runInPage(script, tileName);
  qw::tellPageProgramEnded(status);
  return status;
}
