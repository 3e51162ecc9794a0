#include "files/PictureImport.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditorScreen.h"
#include "files/DecodeWatch.h"
#include "files/FilePicker.h"
#include "files/PictureView.h"
#include "files/PieceChooser.h"
#include "platform/FileNames.h"
#include "platform/TerminalText.h"

namespace qw {
namespace {

constexpr std::array<std::string_view, 3> kPatterns{"*.png", "*.gif", "*.bmp"};
constexpr std::string_view kTitle = "IMPORT PICTURE:?";
constexpr int kTitleColumn = 12;
constexpr std::array<std::string_view, 4> kMappingNote{
    "Colours become the nearest ones of",
    "the default palette, unless the",
    "picture already uses it.",
    "D in the chooser dithers them.",
};

constexpr PictureWindow kScreenWindow{0, 0, Screen::kWidth, Screen::kHeight};

// Every picture of the folder, in the listing's order.
std::vector<std::string> listPictures(Files& files) {
  std::vector<std::string> names;
  for (std::string_view pattern : kPatterns) {
    const std::vector<std::string> found = files.listFiles(pattern);
    names.insert(names.end(), found.begin(), found.end());
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return nameLess(a, b); });
  return names;
}

std::string problemText(const PictureResult& result) {
  switch (result.outcome) {
    case PictureOutcome::kNotRecognised:
      return "It is not a PNG, GIF or BMP picture.";
    case PictureOutcome::kTooLarge:
      return "It is larger than " + std::to_string(kMaxPictureSide) + " pixels a side.";
    case PictureOutcome::kUnsupported:
      return "It is " + result.problem + ", which cannot be read.";
    default:
      return "It is damaged: " + result.problem + ".";
  }
}

// In the failure report's manner: the text screen, the bell, the lines also on standard
// error; then a key goes back to the editor.
void reportBadPicture(Editor& editor, const std::string& name, const PictureResult& result) {
  Screen& screen = editor.screen();
  screen.setTextMode();
  editor.platform.beep();
  const std::string problem = problemText(result);
  screen.printText("The picture " + name + " cannot be imported.", true);
  screen.printText(problem, true);
  screen.printText("", true);
  screen.printText("Press a key to return to the editor.", true);
  writeErrorLine(std::cerr, "quiltworks: importing " + name + ": " + problem);
  editor.platform.readKeyChar();
  screen.setGraphicsMode();
}

// The picture open in the source, mapped to the default palette, with D to dither it.
class SourcePicture final : public PiecePicture {
 public:
  SourcePicture(Editor& editor, const std::string& name, PictureSource& source)
      : editor_(editor), name_(name), source_(source) {}

  int width() const override { return source_.pictureWidth(); }
  int height() const override { return source_.pictureHeight(); }
  bool show(const PictureWindow& window, std::vector<std::uint8_t>& pixels) override {
    if (const PictureResult result = source_.prepare(window, DecodeWatch(editor_, name_));
        result.outcome != PictureOutcome::kDecoded) {
      reportBadPicture(editor_, name_, result);
      return false;
    }
    source_.copyWindow(window, pixels);
    return true;
  }
  std::uint8_t at(int x, int y) const override { return source_.at(x, y); }
  bool ownKey(const std::string& key) override {
    if (key != "d" && key != "D") return false;
    mapping_ = mapping_ == Mapping::kNearest ? Mapping::kOrdered : Mapping::kNearest;
    source_.mapWith(mapping_);
    return true;
  }
  std::string_view mark() const override {
    return mapping_ == Mapping::kOrdered ? "DITHER" : std::string_view();
  }

 private:
  Editor& editor_;
  const std::string& name_;
  PictureSource& source_;
  Mapping mapping_ = Mapping::kNearest;
};

void importPicture(Editor& editor, const std::string& name) {
  PictureSource source(editor.files(), name);
  try {
    if (const PictureResult result = source.prepare(kScreenWindow, DecodeWatch(editor, name));
        result.outcome != PictureOutcome::kDecoded) {
      reportBadPicture(editor, name, result);
      return;
    }
    editor.screen().clearScreen();
    SourcePicture picture(editor, name, source);
    float boxX = 0;
    float boxY = 0;
    if (!choosePiece(editor, picture, boxX, boxY, ChooserPace::kEachKey)) return;
  } catch (const DecodeStopped&) {
    return;  // as Esc in the chooser: the tile stays as it was
  }
  editor.state.FileName = name.substr(0, name.find('.'));
  editor.tileOrigin = {};  // the picture is a file of the current folder, and so is its tile
  editor.tileFileReplaced();
}

}  // namespace

void importPictureCommand(Editor& editor) {
  Screen& screen = editor.screen();
  screen.clearScreen();
  const PickedFile picked = pickListedFile(editor.platform, listPictures(editor.files()), kTitle,
                                           kTitleColumn, kMappingNote);
  if (picked.outcome == PickedFile::Outcome::Chosen) importPicture(editor, picked.name);
  screen.clearScreen();
  redrawEditor(editor);
}

}  // namespace qw
