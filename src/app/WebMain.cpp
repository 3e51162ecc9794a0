// The start-up of the browser version. The page (web/runtime.js) has filled the folder from the
// browser's storage before main runs, and passes its address's key script and tile name as the
// two arguments.
#include <emscripten.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "app/EditorRun.h"
#include "editor/Editor.h"
#include "files/DataExport.h"
#include "files/TileFile.h"
#include "files/TilePng.h"
#include "frontends/web/WebFolderStore.h"
#include "frontends/web/WebFrontend.h"
#include "platform/AsciiCase.h"
#include "script/KeyScript.h"
#include "script/ScriptPlayer.h"
#include "script/ScriptSource.h"

// clang-format off
EM_JS(void, qwProgramEnded, (int status), {
  Module.qw.programEnded(status);
});
// clang-format on

namespace {

// Where runtime.js mounts the folder kept in the browser's IndexedDB.
const std::filesystem::path kFolder = "/tiles";
// Where the build embeds the example tiles.
const std::filesystem::path kExamples = "/examples";

// The first time (an empty folder) the examples are copied in; a tile of the same name is never
// overwritten.
void fillWithExamplesWhenEmpty() {
  std::error_code error;
  if (!std::filesystem::is_empty(kFolder, error) || error) return;
  for (const auto& example : std::filesystem::directory_iterator(kExamples, error)) {
    std::filesystem::copy_file(example.path(), kFolder / example.path().filename(),
                               std::filesystem::copy_options::skip_existing, error);
  }
}

// An address can come from anyone: its shots and states may not write over the user's tiles or
// DATA files.
void refuseTileTargets(const qw::ScriptToken& token) {
  if (token.kind != qw::ScriptToken::Kind::Shot && token.kind != qw::ScriptToken::Kind::State)
    return;
  const std::string file = qw::lowerCasedAscii(token.file);
  if (file.ends_with(".tsv") || file.ends_with(".bas"))
    qw::failAtToken(token, "no shot or state may write a .tsv or .bas file, as", token.file);
}

std::optional<qw::KeyScript> scriptOf(std::string_view text) {
  if (text.empty()) return std::nullopt;
  qw::KeyScript script(qw::scriptText(std::string(text)));
  try {
    script.check(refuseTileTargets);
  } catch (const qw::KeyScriptError& error) {
    qw::complain(std::string(error.what()) + "; the keyboard alone is used");
    return std::nullopt;
  }
  return script;
}

// Only a tile of the folder, by its plain name: a path could read, and S then write, a file
// elsewhere, which the browser does not keep.
std::string tileNameOf(std::string argument) {
  const std::size_t start = std::min(argument.find_first_not_of(' '), argument.size());
  const std::string_view name = std::string_view(argument).substr(start);  // as the editor reads it
  const bool plain =
      name.find_first_of("/\\") == std::string_view::npos && name != "." && name != "..";
  if (plain) return argument;
  qw::complain("the address's tile \"" + argument +
               "\" is no plain name of a tile in the folder; the editor starts without it");
  return {};
}

std::optional<qw::WebDownload> download(const qw::Editor& editor, std::string_view kind) {
  const qw::TileGrid& tile = editor.state.Tile;
  const std::string& name = editor.state.FileName;
  if (kind == "tsv") return qw::WebDownload{name + ".tsv", qw::tileFileText(tile)};
  if (kind == "bas") return qw::WebDownload{name + ".bas", qw::dataFileText(tile)};
  if (kind == "png") {
    try {
      return qw::WebDownload{name + ".png", qw::tilePng(tile, 1, 1)};
    } catch (const std::exception& error) {
      qw::complain(std::string("cannot make the picture: ") + error.what());
    }
  }
  return std::nullopt;
}

int runInPage(std::string_view scriptText, std::string tileName) {
  fillWithExamplesWhenEmpty();
  std::optional<qw::KeyScript> script = scriptOf(scriptText);
  qw::WebFrontend* frontend = nullptr;
  // Called once: the script moves into the front end made then.
  const auto makeFrontend = [&](const qw::Screen& screen) {
    std::optional<qw::ScriptPlayer> player;
    if (script) player.emplace(std::move(*script), screen, kFolder);
    auto made = std::make_unique<qw::WebFrontend>(screen, std::move(player));
    frontend = made.get();
    return made;
  };
  const auto prepare = [&frontend](qw::Editor& editor) {
    editor.files().keepIn(std::make_unique<qw::WebFolderStore>());
    frontend->setDownloadMaker([&editor](std::string_view kind) { return download(editor, kind); });
  };
  return qw::runEditorOn(kFolder, makeFrontend, tileNameOf(std::move(tileName)), prepare);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view script = argc > 1 ? argv[1] : "";
  const std::string tileName = argc > 2 ? argv[2] : "";
  const int status = runInPage(script, tileName);
  qwProgramEnded(status);
  return status;
}
