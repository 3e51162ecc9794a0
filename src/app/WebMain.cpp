// The start-up of the browser version. The page (web/runtime.js) has mounted the folder that
// survives reloads before main runs, and passes its address's key script and tile name as the
// two arguments.
#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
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
#include "frontends/web/WebFrontend.h"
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
// Where runtime.js mounts the browser's second kept folder, for the records of unsaved tiles.
const std::filesystem::path kRecoveryFolder = "/recovery";
// Where the build embeds the example tiles.
const std::filesystem::path kExamples = "/examples";
// Scratch space that is not kept, for the picture a download is made from.
const std::filesystem::path kScratchPicture = "/tmp/download.png";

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

std::optional<qw::KeyScript> scriptOf(std::string_view text) {
  if (text.empty()) return std::nullopt;
  qw::KeyScript script(qw::scriptText(std::string(text)));
  try {
    script.check();
  } catch (const qw::KeyScriptError& error) {
    qw::complain(std::string(error.what()) + "; the keyboard alone is used");
    return std::nullopt;
  }
  return script;
}

std::string tilePng(const qw::TileGrid& tile) {
  qw::writeTilePng(kScratchPicture, tile, 1, 1);
  std::ifstream in(kScratchPicture, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<qw::WebDownload> download(const qw::Editor& editor, std::string_view kind) {
  const qw::TileGrid& tile = editor.state.Tile;
  const std::string& name = editor.state.FileName;
  if (kind == "tsv") return qw::WebDownload{name + ".tsv", qw::tileFileText(tile)};
  if (kind == "bas") return qw::WebDownload{name + ".bas", qw::dataFileText(tile)};
  if (kind == "png") {
    try {
      return qw::WebDownload{name + ".png", tilePng(tile)};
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
    frontend->setDownloadMaker([&editor](std::string_view kind) { return download(editor, kind); });
    editor.recovery.emplace(
        qw::TileRecovery{qw::RecoveryStore(kRecoveryFolder, std::cerr), std::nullopt});
  };
  return qw::runEditorOn(kFolder, makeFrontend, std::move(tileName), prepare);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view script = argc > 1 ? argv[1] : "";
  const std::string tileName = argc > 2 ? argv[2] : "";
  const int status = runInPage(script, tileName);
  qwProgramEnded(status);
  return status;
}
