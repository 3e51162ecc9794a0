#include "files/GifImport.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditorScreen.h"
#include "files/DecodeWatch.h"
#include "files/FileByteReader.h"
#include "files/FilePicker.h"
#include "files/PieceChooser.h"

namespace qw {
namespace {

constexpr std::string_view kPattern = "*.gif";
constexpr std::string_view kTitle = "IMPORT FILE:?";
constexpr int kTitleColumn = 12;
constexpr std::array<std::string_view, 3> kPaletteWarning{
    "Since this editor uses QB's default",
    "palette,gifs without a qb color",
    "    scheme will color shift.",
};
constexpr std::array<std::string_view, 3> kProblemMessage{
    "There is a problem with the Gif",
    "you are trying to load.  It must",
    "be 320*200*256 in 87a format.",
};
constexpr int kComponentShift = 2;  // 8-bit colour-map components to the 6-bit palette

static_assert(kGifCanvasWidth == Screen::kWidth && kGifCanvasHeight == Screen::kHeight);

constexpr int kTextColour = 15;

// The decoded picture goes to a copy of the screen's pixels, put back whole at the end.
class ScreenSink final : public GifSink {
 public:
  explicit ScreenSink(Screen& screen) : screen_(screen) {}

  void start(const GifHeader& header) override {
    screen_.setGraphicsMode();
    const auto map = header.colourMap;
    for (std::size_t at = 0; at + kBytesPerColour <= map.size(); at += kBytesPerColour) {
      screen_.setPaletteEntry(static_cast<int>(at / kBytesPerColour), map[at] >> kComponentShift,
                              map[at + 1] >> kComponentShift, map[at + 2] >> kComponentShift);
    }
    screen_.fillBox(0, 0, Screen::kWidth - 1, Screen::kHeight - 1, header.background);
    canvas_.assign(screen_.pixels().begin(), screen_.pixels().end());
  }

  void pixels(int x, int y, std::span<const std::uint8_t> run) override {
    const bool onScreen = x >= 0 && y >= 0 && y < Screen::kHeight && !canvas_.empty() &&
                          run.size() <= static_cast<std::size_t>(Screen::kWidth - x);
    if (!onScreen) return;  // the reader promises otherwise; the screen's memory is not risked
    std::copy(run.begin(), run.end(), canvas_.begin() + y * Screen::kWidth + x);
  }

  void finish() {
    if (!canvas_.empty()) screen_.setPixels(canvas_);
  }

 private:
  static constexpr std::size_t kBytesPerColour = 3;

  Screen& screen_;
  std::vector<std::uint8_t> canvas_;
};

std::string_view rejectionMessage(GifOutcome outcome) {
  switch (outcome) {
    case GifOutcome::kNotGif:
      return "Not a GIF87a file.";
    case GifOutcome::kScreenDescriptorCut:
    case GifOutcome::kReservedByteSet:
    case GifOutcome::kColourMapCut:
      return "Bad screen descriptor.";
    case GifOutcome::kNoImage:
      return "Unknown extension type.";
    case GifOutcome::kLocalColourMap:
      return "Can't handle local colormaps.";
    default:  // faults none of the messages names: the import's own report says enough
      return "";
  }
}

// The decoded screen, the picture I's piece is chosen from.
class ScreenPicture final : public PiecePicture {
 public:
  explicit ScreenPicture(std::span<const std::uint8_t> pixels)
      : pixels_(pixels.begin(), pixels.end()) {}

  int width() const override { return Screen::kWidth; }
  int height() const override { return Screen::kHeight; }
  // The screen is the whole picture, so no window but the screen's is asked for.
  bool show(const PictureWindow&, std::vector<std::uint8_t>& pixels) override {
    pixels = pixels_;
    return true;
  }
  std::uint8_t at(int x, int y) const override {
    const bool onScreen = x >= 0 && y >= 0 && x < Screen::kWidth && y < Screen::kHeight;
    return onScreen ? pixels_[static_cast<std::size_t>(y * Screen::kWidth + x)] : 0;
  }

 private:
  std::vector<std::uint8_t> pixels_;
};

// A reader that lets a watch look in before each piece it reads: a GIF's decode costs what its
// bytes cost, so that is often enough to answer Escape and requests.
class WatchedReader final : public ByteReader {
 public:
  WatchedReader(ByteReader& inner, const std::function<void()>& watch)
      : inner_(inner), watch_(watch) {}

  std::size_t read(std::span<std::uint8_t> buffer) override {
    if (watch_) watch_();
    return inner_.read(buffer);
  }
  void skip(std::uint64_t count) override { inner_.skip(count); }

 private:
  ByteReader& inner_;
  const std::function<void()>& watch_;
};

void reportProblem(Editor& editor) {
  Screen& screen = editor.screen();
  editor.state.GifFailed = 0;
  screen.clearScreen();
  for (std::string_view line : kProblemMessage) screen.printText(line, true);
  editor.platform.readKey();
}

void importPicture(Editor& editor, const std::string& name) {
  Screen& screen = editor.screen();
  screen.setTextColour(kTextColour);
  // The picture drawn row by row is the decode's own mark of progress.
  DecodeWatch watch(editor, name, DecodeWatch::Mark::None);
  try {
    if (!showGifFile(screen, editor.files(), name, watch)) editor.state.GifFailed = 1;
  } catch (const DecodeStopped&) {  // as Esc in the chooser: the tile stays as it was
    screen.resetPalette();
    return;
  } catch (...) {  // a file that fails to be read leaves the editor in its own colours
    screen.resetPalette();
    throw;
  }
  screen.resetPalette();  // tiles live in the default palette
  if (editor.state.GifFailed == 1) {
    reportProblem(editor);
    return;
  }
  ScreenPicture picture(screen.pixels());
  screen.clearScreen();
  choosePiece(editor, picture, editor.state.ImportX, editor.state.ImportY, ChooserPace::kEachPass);
  screen.clearScreen();
  editor.state.FileName = name.substr(0, name.find('.'));
  // The tile comes from a picture, so S writes FileName + ".tsv" in the current folder, and any
  // file it meets there is another one.
  editor.tileOrigin = {};
  editor.tileFileReplaced();
}

}  // namespace

bool showGif(Screen& screen, ByteReader& input) {
  ScreenSink sink(screen);
  GifOutcome outcome = GifOutcome::kDrawn;
  try {
    outcome = readGif(input, kGif87aImport, kGifCanvas, sink);
  } catch (...) {  // a failing read still leaves on the screen what was decoded before it
    sink.finish();
    throw;
  }
  sink.finish();
  if (outcome == GifOutcome::kDrawn || outcome == GifOutcome::kCutShort) return true;
  if (const std::string_view message = rejectionMessage(outcome); !message.empty()) {
    screen.printText(message, true);
  }
  return false;
}

bool showGifFile(Screen& screen, Files& files, std::string_view name,
                 const std::function<void()>& beforeEachRead) {
  if (name.empty()) return false;
  std::string fileName(name);
  if (fileName.find('.') == std::string::npos) fileName += ".gif";
  files.openForBytes(fileName);
  FileByteReader file(files);
  WatchedReader reader(file, beforeEachRead);
  bool drawn = false;
  try {
    drawn = showGif(screen, reader);
  } catch (...) {
    files.closeAllFiles();
    throw;
  }
  files.closeAllFiles();
  return drawn;
}

void importGifCommand(Editor& editor) {
  Screen& screen = editor.screen();
  screen.clearScreen();
  const PickedFile picked =
      pickFile(editor.platform, kPattern, kTitle, kTitleColumn, kPaletteWarning);
  if (picked.outcome == PickedFile::Outcome::Chosen) importPicture(editor, picked.name);
  editor.files().closeAllFiles();
  screen.clearScreen();
  redrawEditor(editor);
}

}  // namespace qw
