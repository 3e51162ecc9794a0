// The start-up of the browser version. The page (web/runtime.js) has mounted the folder that
// survives reloads before main runs, and passes its address's key script and tile name as the
// two arguments.
#include <emscripten.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "app/EditorRun.h"
#include "app/KeyTable.h"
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

EM_JS(void, qwSetKeyTable, (const char* json), {
  Module.qw.setKeyTable(UTF8ToString(json));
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
    frontend->setDownloadMaker([&editor](std::string_view kind) { return download(editor, kind); });
  };
  return qw::runEditorOn(kFolder, makeFrontend, std::move(tileName), prepare);
}

}  // namespace

int main(int argc, char** argv) {
  qwSetKeyTable(keyTableJson().c_str());
  const std::string_view script = argc > 1 ? argv[1] : "";
  const std::string tileName = argc > 2 ? argv[2] : "";
  const int status = runInPage(script, tileName);
  qwProgramEnded(status);
  return status;
}
