/*
 * Tests taking a 15 by 15 piece of a GIF picture as the tile, from the file picker through the
 * selection screen back to the editor. The fixture tests queue keys, dispatch "I" to an editor in
 * the same process and inspect its state and copies of its screen; the later tests run whole key
 * scripts and read the state dumps and screenshots these write. Expected tiles and screens are
 * computed from the picture that was encoded into the GIF. The place of the last piece stays in
 * the editor's state, so one import affects where the next one starts.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/KeyTable.h"
#include "cli/Application.h"
#include "editor/EditorScreen.h"
#include "editor/Keys.h"
#include "files/GifImport.h"
#include "files/TileFile.h"
#include "platform/VectorFont.h"
#include "support/EditorHarness.h"
#include "support/FailingShot.h"
#include "support/FolderNames.h"
#include "support/GifFixtures.h"
#include "support/IndexedPng.h"
#include "support/KeySequences.h"
#include "support/PngReadBack.h"
#include "support/ScreenChecks.h"
#include "support/StateDump.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::GifPicture;
using testing::joined;
using testing::namesIn;
using testing::repeated;

const std::string kEnter(1, keys::kEnter);
const std::string kEscape(1, keys::kEscape);

// Stand in the key queue for "copy the screen here" and "lock the folder now".
const std::string kShot = "\x01shot";
// Both markers begin with a control character, which keeps them apart from the keys the tests
// send.
const std::string kLock = "\x01lock";

// The queued front end that also copies the screen whenever kShot reaches the head of the queue,
// and runs onLock at kLock.
class ShootingFrontend : public testing::QueuedFrontend {
 public:
  // Only a reference is kept, so the screen has to outlive this front end.
  explicit ShootingFrontend(const Screen& screen) : screen_(screen) {}

  // Markers are handled before the key is read, so the program under test never receives one as a
  // key. The shot therefore shows the screen just as the program left it when it asked for its
  // next key.
  std::string pollKey() override {
    takeShots();
    return QueuedFrontend::pollKey();
  }
  // Waiting needs the same step, or a marker at the head of the queue would count as a key that
  // has arrived.
  bool waitKey(std::optional<double> seconds) override {
    takeShots();
    return QueuedFrontend::waitKey(seconds);
  }

  // Full copies of the colour numbers, in the order in which the markers were reached.
  std::vector<std::vector<std::uint8_t>> shots;
  std::function<void()> onLock;

 private:
  void takeShots() {
    // Loops because several markers may stand in a row, and stops at the first real key or an
    // empty queue. A lock marker with no onLock set is simply dropped.
    while (!keys.empty() && (keys.front() == kShot || keys.front() == kLock)) {
      if (keys.front() == kShot)
        shots.emplace_back(screen_.pixels().begin(), screen_.pixels().end());
      if (keys.front() == kLock && onLock) onLock();
      keys.pop_front();
    }
  }
  const Screen& screen_;
};

// A picture in which every pixel tells its place apart from its neighbours and from the box.
GifPicture placePicture() {
  GifPicture picture = testing::noisePicture(0, 0, Screen::kWidth, Screen::kHeight, false, 7, 77);
  // This is pixel (0, 185), which decides the colour of the coordinate line: with 15 there the
  // line is drawn in 24 instead.
  picture.image.pixels[185 * Screen::kWidth] = 3;  // keeps the coordinate line in colour 15
  return picture;
}

class GifImportTest : public ::testing::Test {
 protected:
  // The platform is given a function that builds its front end around its own screen. Ownership
  // goes to the platform; the fixture keeps a plain pointer, only to queue keys and read the
  // shots.
  GifImportTest()
      : platform(folder.path(),
                 [this](const Screen& screen) {
                   auto made = std::make_unique<ShootingFrontend>(screen);
                   frontend = made.get();
                   return made;
                 }),
        editor(platform) {}

  void writePicture(const GifPicture& picture, const std::string& name = "pic.gif") {
    folder.write(name, testing::encodeWithGiflib(picture));
  }

  // I from the main loop, with the keys its screens read.
  void importWith(std::initializer_list<std::string> keysToQueue) {
    // Appends instead of replacing, so a test may put keys into the queue beforehand and they are
    // read first.
    frontend->keys.insert(frontend->keys.end(), keysToQueue);
    editor.state.LastKey = "I";
    dispatchKey(editor);
  }

  // Cell (x, y) is compared with the pixel at (left + x, top + y). For the corner piece at 305,
  // 185 the last cell is index 199 * 320 + 319 = 63999, the last pixel of the picture.
  void expectTileFrom(const GifPicture& picture, int left, int top) {
    for (int y = 0; y < TileGrid::kSize; ++y) {
      for (int x = 0; x < TileGrid::kSize; ++x) {
        ASSERT_EQ(
            editor.state.Tile(x, y),
            picture.image.pixels[static_cast<std::size_t>(top + y) * Screen::kWidth + left + x])
            << "cell " << x << "," << y;
      }
    }
  }

  // The editor screen as a clear and a redraw leave it.
  void expectEditorScreen() {
    // The copy has to come first, because the next two lines overwrite the screen with a fresh
    // drawing made from the same state. Any pixel left over from the picker or the picture then
    // shows up as a difference.
    const std::vector<std::uint8_t> shown(screen().pixels().begin(), screen().pixels().end());
    screen().clearScreen();
    redrawEditor(editor);
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), screen().pixels().begin()));
  }

  void expectNoTemporaryFiles() {
    EXPECT_FALSE(std::filesystem::exists(folder / "bsvtemp.tmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "files.tmp"));
  }

  Screen& screen() { return platform.screen; }

  testing::TempFolder folder;
  // Must stay declared before platform: members are initialised in this order, and building the
  // platform sets the pointer. Declared after it, the nullptr here would wipe the pointer out
  // again.
  ShootingFrontend* frontend = nullptr;
  Platform platform;
  Editor editor;
};

// The selection screen: the picture with the coordinate line, the dots and, between keys, the box.
Screen selectionScreen(const GifPicture& picture, std::string_view info, int infoColour, int step,
                       int boxX, int boxY) {
  // Drawn in layers, so the box wins wherever it overlaps the text. There is one dot for each
  // pixel of the step, and the box reaches from its corner to 14 further, which makes 15 pixels
  // with both edges.
  Screen expected;
  expected.setPixels(testing::expectedScreen(picture));
  drawText(expected, info, 0, 190, infoColour, 7);
  drawText(expected, std::string(static_cast<std::size_t>(step), '.'), 0, 180, 4, 3);
  expected.drawBox(boxX, boxY, boxX + 14, boxY + 14, 30);
  return expected;
}

void expectShot(const std::vector<std::uint8_t>& shot, const Screen& expected) {
  ASSERT_EQ(shot.size(), expected.pixels().size());
  // Stops at the first difference and turns its index back into a place: 643 is reported as 3,2.
  // The size check above keeps the lookup within bounds.
  for (std::size_t i = 0; i < shot.size(); ++i) {
    ASSERT_EQ(shot[i], expected.pixels()[i])
        << "at " << i % Screen::kWidth << "," << i / Screen::kWidth;
  }
}

TEST_F(GifImportTest, FirstImportTakesTheTileAtTheOrigin) {
  const GifPicture picture = placePicture();
  writePicture(picture);
  // An odd value in the old tile makes the later comparison with AutoUndoTile mean something: the
  // undo copy must hold the tile from before the import.
  editor.state.Tile(3, 4) = 99;
  const TileGrid before = editor.state.Tile;

  // The empty string stands for a pass in which no key is pressed. The selection screen draws its
  // box and text in such a pass, so it has to come before the shot.
  importWith({kEnter, "", kShot, kEnter});

  ASSERT_EQ(frontend->shots.size(), 1u);
  expectShot(frontend->shots[0], selectionScreen(picture, "X: 0 Y: 0 -- X: 14 Y: 14", 15, 1, 0, 0));
  expectTileFrom(picture, 0, 0);
  EXPECT_EQ(editor.state.AutoUndoTile, before);
  EXPECT_EQ(editor.state.FileName, "pic");
  EXPECT_EQ(editor.state.GifFailed, 0);
  EXPECT_EQ(screen().palette(), defaultPalette());
  expectNoTemporaryFiles();
  expectEditorScreen();
  EXPECT_TRUE(frontend->keys.empty());
}

TEST_F(GifImportTest, PickerShowsTitleAndPaletteWarning) {
  writePicture(placePicture());
  // The shot is taken when the picker first asks for a key, with its window drawn; Escape then
  // ends the import.
  importWith({kShot, kEscape});
  ASSERT_EQ(frontend->shots.size(), 1u);
  Screen shown;
  shown.setPixels(frontend->shots[0]);
  EXPECT_TRUE(testing::textShows(shown, 4, 12, "IMPORT FILE:?", 15));
  EXPECT_TRUE(testing::textShows(shown, 20, 1, "Since this editor uses QB's default", 15));
  EXPECT_TRUE(testing::textShows(shown, 21, 1, "palette,gifs without a qb color", 15));
  EXPECT_TRUE(testing::textShows(shown, 22, 1, "    scheme will color shift.", 15));
  EXPECT_TRUE(testing::textShows(shown, 13, 12, "pic.gif     ", 15));
}

// A key wipes the box and the text off the picture; the next pass draws them at the new place.
TEST_F(GifImportTest, KeysRedrawTheBoxAtItsNewPlace) {
  const GifPicture picture = placePicture();
  writePicture(picture);
  // The first shot follows the Right key directly and shows the bare picture. After an empty pass
  // the second has the box at x 1. The "=" raises the step to 2, so the third has two dots but the
  // box in the same place.
  importWith({kEnter, keys::kRight, kShot, "", kShot, "=", "", kShot, kEnter});
  ASSERT_EQ(frontend->shots.size(), 3u);
  expectShot(frontend->shots[0], [&] {
    Screen clean;
    clean.setPixels(testing::expectedScreen(picture));
    return clean;
  }());
  expectShot(frontend->shots[1], selectionScreen(picture, "X: 1 Y: 0 -- X: 15 Y: 14", 15, 1, 1, 0));
  expectShot(frontend->shots[2], selectionScreen(picture, "X: 1 Y: 0 -- X: 15 Y: 14", 15, 2, 1, 0));
  expectTileFrom(picture, 1, 0);
}

TEST_F(GifImportTest, WhiteAtTheProbeTurnsTheCoordinateLineGrey) {
  GifPicture picture = placePicture();
  picture.image.pixels[185 * Screen::kWidth] = 15;
  writePicture(picture);
  importWith({kEnter, "", kShot, kEnter});
  ASSERT_EQ(frontend->shots.size(), 1u);
  expectShot(frontend->shots[0], selectionScreen(picture, "X: 0 Y: 0 -- X: 14 Y: 14", 24, 1, 0, 0));
}

// One walk of the box: where it starts, the keys pressed and the corner where it must end.
struct MoveCase {
  const char* what;
  float startX;
  float startY;
  std::vector<std::string> keys;  // in the selection step, before Enter
  int endX;
  int endY;
};

TEST_F(GifImportTest, MovesAreTakenBackWholeAtTheEdges) {
  // The box may go no further than x 305 and y 185, and a move that would pass this is dropped,
  // not shortened: from y 180 a step of 6 does nothing while 5 arrives. The step stays within 1 to
  // 14. In the last case 21 steps of 14 reach x 294 and 13 reach y 182, the extra press of each
  // being dropped. Three "-" leave 11, for x 305; eight more leave 3, for y 185, and the second
  // Down is dropped.
  const std::vector<MoveCase> cases = {
      {"= twenty times gives a step of 14", 0, 0, joined({repeated("=", 20), {keys::kRight}}), 14,
       0},
      {"- at step 1 does nothing", 0, 0, {"-", keys::kRight}, 1, 0},
      {"step 6 from y 180 stays", 0, 180, joined({repeated("=", 5), {keys::kDown}}), 0, 180},
      {"step 5 from y 180 reaches 185", 0, 180, joined({repeated("=", 4), {keys::kDown}}), 0, 185},
      {"step 10 from x 300 stays", 300, 0, joined({repeated("=", 9), {keys::kRight}}), 300, 0},
      {"up and left at the origin", 0, 0, {keys::kUp, keys::kLeft}, 0, 0},
      {"all four ways",
       20,
       30,
       {keys::kRight, keys::kDown, keys::kDown, keys::kLeft, keys::kUp, keys::kUp, keys::kUp},
       20,
       29},
      {"escape, letters (D too, which dithers in Alt+I) and + do nothing",
       5,
       5,
       {kEscape, "x", "d", "D", "+", "_", keys::kF1},
       5,
       5},
      {"to the far corner", 0, 0,
       joined({repeated("=", 13),
               repeated(keys::kRight, 22),
               repeated(keys::kDown, 14),
               repeated("-", 3),
               {keys::kRight},
               repeated("-", 8),
               {keys::kDown, keys::kDown}}),
       305, 185},
  };
  const GifPicture picture = placePicture();
  writePicture(picture);
  for (const MoveCase& move : cases) {
    SCOPED_TRACE(move.what);
    // Setting the remembered place directly puts the box at the start of the case, whatever the
    // case before left there.
    editor.state.ImportX = move.startX;
    editor.state.ImportY = move.startY;
    // This Enter answers the picker; the one importWith adds behind the moves takes the piece.
    frontend->keys.push_back(kEnter);
    frontend->keys.insert(frontend->keys.end(), move.keys.begin(), move.keys.end());
    importWith({kEnter});
    EXPECT_EQ(editor.state.ImportX, static_cast<float>(move.endX));
    EXPECT_EQ(editor.state.ImportY, static_cast<float>(move.endY));
    expectTileFrom(picture, move.endX, move.endY);
    EXPECT_TRUE(frontend->keys.empty());
  }
}

TEST_F(GifImportTest, SecondImportStartsWhereTheFirstWasTaken) {
  const GifPicture picture = placePicture();
  writePicture(picture);
  importWith({kEnter, keys::kRight, keys::kRight, keys::kDown, kEnter});
  // No move is queued this time, so the box can only be at 2, 1 because the first import left that
  // place in the state.
  importWith({kEnter, "", kShot, kEnter});
  expectTileFrom(picture, 2, 1);
  ASSERT_EQ(frontend->shots.size(), 1u);
  // The step starts again at 1.
  expectShot(frontend->shots[0], selectionScreen(picture, "X: 2 Y: 1 -- X: 16 Y: 15", 15, 1, 2, 1));
}

TEST_F(GifImportTest, EscapeInThePickerLeavesTheTile) {
  writePicture(placePicture());
  editor.state.Tile(0, 0) = 7;
  editor.state.FileName = "CAVE";
  importWith({kEscape});
  EXPECT_EQ(editor.state.Tile(0, 0), 7);
  EXPECT_EQ(editor.state.FileName, "CAVE");
  expectNoTemporaryFiles();
  expectEditorScreen();
}

TEST_F(GifImportTest, WithoutPicturesTheEditorComesBack) {
  // No key is queued: with nothing to list there is no question to answer, and the import has to
  // return by itself.
  importWith({});
  EXPECT_EQ(editor.state.FileName, "UNTITLED");
  expectNoTemporaryFiles();
  expectEditorScreen();
}

TEST_F(GifImportTest, RejectedFileShowsTheProblemAndWaitsForAKey) {
  GifPicture picture = placePicture();
  std::string bytes = testing::encodeWithGiflib(picture);
  bytes[4] = '9';  // GIF89a
  folder.write("bad.gif", bytes);
  editor.state.Tile(1, 1) = 5;
  editor.state.FileName = "CAVE";

  // The shot is taken while the message waits, and "k" is the key that ends it.
  importWith({kEnter, kShot, "k"});

  ASSERT_EQ(frontend->shots.size(), 1u);
  // Starts from an empty screen, so the comparison also demands that nothing of the picker remains
  // around the message.
  Screen expected;
  for (std::string_view line :
       {"There is a problem with the Gif", "you are trying to load.  It must",
        "be 320*200*256 in 87a format."}) {
    expected.printText(line, true);
  }
  expectShot(frontend->shots[0], expected);
  EXPECT_TRUE(frontend->keys.empty());  // the key was taken
  EXPECT_EQ(editor.state.Tile(1, 1), 5);
  EXPECT_EQ(editor.state.FileName, "CAVE");
  EXPECT_EQ(editor.state.GifFailed, 0);
  EXPECT_EQ(screen().palette(), defaultPalette());
  expectNoTemporaryFiles();
  expectEditorScreen();
}

TEST_F(GifImportTest, ACursorKeyEndsTheProblemMessageWhole) {
  std::string bytes = testing::encodeWithGiflib(placePicture());
  bytes[4] = '9';
  folder.write("bad.gif", bytes);
  // The "z" waits behind the cursor key. Had the message taken only part of that key, the rest
  // would be read next in place of the "z".
  importWith({kEnter, keys::kDown, "z"});
  EXPECT_EQ(platform.readKeyChar(), 'z');  // nothing of the cursor key is left over
}

// A stream cut short is no rejection: the part drawn is there to choose from.
TEST_F(GifImportTest, StreamCutShortStillOffersWhatWasDrawn) {
  GifPicture picture = placePicture();
  // The pixels are cut along with the height so that the two agree. A piece at the origin needs
  // only the first 15 of these 40 rows, which come before the cut at six tenths of the file.
  picture.image.height = 40;
  picture.image.pixels.resize(40 * Screen::kWidth);
  picture.background = 0;
  const std::string bytes = testing::encodeWithGiflib(picture);
  folder.write("cut.gif", bytes.substr(0, bytes.size() * 6 / 10));
  importWith({kEnter, kEnter});
  EXPECT_EQ(editor.state.FileName, "cut");
  expectTileFrom(picture, 0, 0);
}

// A small picture followed by junk to past 64 MB (a sparse file, so the test stays quick):
// only the picture is read.
TEST_F(GifImportTest, APictureFollowedBy65MegabytesOfJunkImports) {
  const GifPicture picture = placePicture();
  writePicture(picture, "big.gif");
  // Growing the file this way fills it with zero bytes that take up no disk space where the file
  // system supports holes.
  std::filesystem::resize_file(folder / "big.gif", 65u << 20);
  ASSERT_GT(std::filesystem::file_size(folder / "big.gif"), 64u << 20);
  importWith({kEnter, keys::kDown, kEnter});
  EXPECT_EQ(editor.state.FileName, "big");
  expectTileFrom(picture, 0, 1);
}

// A folder that can be made read-only halfway through a test: a tmpfs of its own, remounted
// read-only, when running as root (who may write anywhere else); otherwise the folder without
// its write permission.
class LockableFolder {
 public:
  // Permission bits do not stop root, so root needs a mount that can itself be made read-only. If
  // mounting fails, for example in a container without the right to do so, mounted_ stays false
  // and usable() reports it.
  LockableFolder() {
    if (geteuid() == 0)
      mounted_ = mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, "size=8m") == 0;
  }
  // Runs before folder_ is destroyed, so the folder is unmounted or writable again by the time the
  // temporary folder is cleaned up. MNT_DETACH lets the unmount succeed even if something still
  // has the folder in use.
  ~LockableFolder() {
    if (mounted_) {
      umount2(folder_.path().c_str(), MNT_DETACH);
    } else {
      chmod(folder_.path().c_str(), 0755);
    }
  }
  // A copy would unmount the folder or change its mode a second time.
  LockableFolder(const LockableFolder&) = delete;
  LockableFolder& operator=(const LockableFolder&) = delete;

  // False only for root without a mount, where lock() could not stop a write. Tests ask this first
  // and skip themselves.
  bool usable() const { return mounted_ || geteuid() != 0; }
  const testing::TempFolder& folder() const { return folder_; }

  // True when a new file can no longer be made in the folder.
  bool lock() {
    const bool locked = mounted_ ? mount(nullptr, folder_.path().c_str(), nullptr,
                                         MS_REMOUNT | MS_RDONLY, nullptr) == 0
                                 : chmod(folder_.path().c_str(), 0555) == 0;
    // A successful call is not proof enough, so a file is really created. If that works, the
    // folder is not locked: the probe is removed again and the answer is false.
    const std::filesystem::path probe = folder_ / "probe";
    const int made = open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
    if (made >= 0) {
      close(made);
      unlink(probe.c_str());
      return false;
    }
    return locked;
  }

 private:
  testing::TempFolder folder_;
  bool mounted_ = false;
};

// The folder turns read-only once the picker has listed it: decoding, choosing and taking the
// piece write nothing, so the import goes through.
TEST(GifImportReadOnly, TheImportWritesNothingIntoTheFolder) {
  LockableFolder lockable;
  if (!lockable.usable()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const GifPicture picture = placePicture();
  lockable.folder().write("PIC.GIF", testing::encodeWithGiflib(picture));
  ShootingFrontend* frontend = nullptr;
  Platform platform(lockable.folder().path(), [&](const Screen& screen) {
    auto made = std::make_unique<ShootingFrontend>(screen);
    frontend = made.get();
    return made;
  });
  Editor editor(platform);
  bool locked = false;
  // Has to be set before the key is dispatched, since the lock marker is first in the queue. The
  // picker reaches it when it first asks for a key, which is after it has listed the folder.
  frontend->onLock = [&] { locked = lockable.lock(); };
  frontend->keys = {kLock, kEnter, keys::kRight, keys::kDown, kEnter};
  editor.state.LastKey = "I";
  dispatchKey(editor);

  ASSERT_TRUE(locked) << "the folder could not be made read-only";
  EXPECT_EQ(editor.state.FileName, "PIC");
  for (int y = 0; y < TileGrid::kSize; ++y) {
    for (int x = 0; x < TileGrid::kSize; ++x) {
      ASSERT_EQ(editor.state.Tile(x, y),
                picture.image.pixels[static_cast<std::size_t>(1 + y) * Screen::kWidth + 1 + x]);
    }
  }
  EXPECT_EQ(namesIn(lockable.folder().path()), std::vector<std::string>{"PIC.GIF"});
}

// --- whole runs ---

void expectTileIn(const std::string& json, const GifPicture& picture, int left, int top) {
  // The dump stores the grid by rows, so the lookup is tile[y][x], while the editor's own grid is
  // addressed as (x, y).
  const auto tile = testing::gridField(json, "Tile");
  for (int y = 0; y < TileGrid::kSize; ++y) {
    for (int x = 0; x < TileGrid::kSize; ++x) {
      ASSERT_EQ(tile[y][x],
                picture.image.pixels[static_cast<std::size_t>(top + y) * Screen::kWidth + left + x])
          << x << "," << y;
    }
  }
}

// The whole shot against a reference screen; a differing one is kept to be looked at.
void expectShotFile(const testing::TempFolder& folder, const std::string& name,
                    const Screen& expected) {
  const testing::IndexedPicture shot = testing::readIndexedPng(folder / name);
  ASSERT_EQ(shot.width, Screen::kWidth);
  ASSERT_EQ(shot.height, Screen::kHeight);
  bool same = true;
  // Both loops end at the first difference, so a wrong screen gives one message instead of up to
  // 64000, and the shot is then kept.
  for (int y = 0; y < Screen::kHeight && same; ++y) {
    for (int x = 0; x < Screen::kWidth && same; ++x) {
      same = shot.at(x, y) == expected.readPixel(x, y);
      EXPECT_TRUE(same) << name << " at " << x << "," << y;
    }
  }
  if (!same) testing::keepShotOnFailure(folder.path(), name);
}

// The first key of each script answers the splash screen.
TEST(GifImportScripts, ImportsAtTheOriginAndTheFarCornerThenSaves) {
  testing::TempFolder folder;
  const GifPicture picture = placePicture();
  folder.write("PIC.GIF", testing::encodeWithGiflib(picture));
  // Thirteen "=" raise the step to 14; 21 moves right and 13 down reach 294, 182. Three "-" give
  // 11 and x 305, eight more give 3 and y 185, which is why the expected screen has three dots.
  const std::string toCorner = std::string(13, '=') + [] {
    std::string keys;
    for (int i = 0; i < 21; ++i) keys += "<right>";
    for (int i = 0; i < 13; ++i) keys += "<down>";
    return keys;
  }() + "---<right>--------<down>";
  // The idle entry gives the selection screen a pass without a key to draw the box before the
  // shot. The third import sends no moves and must find the corner again.
  const std::string script = " i<enter><enter><state:origin.json>i<enter>" + toCorner +
                             "<idle:1><shot:corner.png><enter><state:corner.json>"
                             "i<enter><enter><state:again.json>s";
  ASSERT_EQ(runHeadless(folder.path(), script), 0);

  const std::string origin = folder.read("origin.json");
  expectTileIn(origin, picture, 0, 0);
  EXPECT_EQ(testing::textField(origin, "FileName"), "PIC");
  expectShotFile(folder, "corner.png",
                 selectionScreen(picture, "X: 305 Y: 185 -- X: 319 Y: 199", 15, 3, 305, 185));
  expectTileIn(folder.read("corner.json"), picture, 305, 185);
  expectTileIn(folder.read("again.json"), picture, 305, 185);
  EXPECT_TRUE(std::filesystem::exists(folder / "PIC.tsv"));
  EXPECT_FALSE(std::filesystem::exists(folder / "bsvtemp.tmp"));
}

// After a tile opened by a path the import lists that tile's folder, and the imported tile is
// saved there; the folder the program was started in is left alone.
TEST(GifImportScripts, ATileImportedAfterOneOpenedByAPathIsSavedInThatTilesFolder) {
  testing::TempFolder folder;
  std::filesystem::create_directory(folder / "tiles");
  std::string blackTile;
  for (int row = 0; row < 15; ++row) blackTile += "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
  folder.write("tiles/CAVE.TSV", blackTile);
  folder.write("tiles/PIC.GIF", testing::encodeWithGiflib(placePicture()));
  // A decoy in the starting folder: an import that listed this folder would take it, and the save
  // would leave OTHER.tsv here.
  folder.write("OTHER.GIF", testing::encodeWithGiflib(placePicture()));
  // The path is given in another case than the one on disk, so opening the tile also depends on
  // names being matched without regard to case.
  ASSERT_EQ(runHeadless(folder.path(), " i<enter><enter>s", "TILES/CAVE.TSV"), 0);
  EXPECT_EQ(folder.read("tiles/CAVE.TSV"), blackTile);
  EXPECT_TRUE(std::filesystem::exists(folder / "tiles/PIC.tsv"));
  EXPECT_FALSE(std::filesystem::exists(folder / "OTHER.tsv"));
  EXPECT_FALSE(std::filesystem::exists(folder / "PIC.tsv"));
}

// The imported tile has no file yet: S over an existing tile file of its name asks first.
TEST(GifImportScripts, SOverAnExistingTileFileOfThePicturesNameAsksFirst) {
  const std::string mine = "1,2,3\r\n";
  for (const std::string answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    testing::TempFolder folder;
    folder.write("pic.gif", testing::encodeWithGiflib(placePicture()));
    // The spelling differs from the picture's "pic" in case only, and the save must still see that
    // the file exists.
    folder.write("Pic.tsv", mine);
    ASSERT_EQ(runHeadless(folder.path(), " i<enter><enter>s" + answer + "<state:after.json>"), 0);
    const std::string json = folder.read("after.json");
    EXPECT_EQ(testing::textField(json, "FileName"), "pic");
    if (answer == "n") {
      EXPECT_EQ(folder.read("Pic.tsv"), mine);
      continue;
    }
    // After "y" the tile is read back through the name the file already had, so the save must have
    // gone into that file, and is compared with the dumped grid.
    Files files(folder.path());
    TileGrid saved;
    readTileFile(files, "Pic.tsv", saved);
    const auto tile = testing::gridField(json, "Tile");
    for (int y = 0; y < TileGrid::kSize; ++y)
      for (int x = 0; x < TileGrid::kSize; ++x) ASSERT_EQ(saved(x, y), tile[y][x]);
  }
}

TEST(GifImportScripts, EscapeInThePickerAndARejectedFile) {
  testing::TempFolder folder;
  std::string bytes = testing::encodeWithGiflib(placePicture());
  bytes[4] = '9';
  folder.write("old.gif", bytes);
  // One run covers both ways out: Escape in the picker, then choosing the rejected file and ending
  // its message with "k". A dump after each shows that neither changed the tile or its name.
  ASSERT_EQ(runHeadless(folder.path(),
                        " <space>i<esc><state:escaped.json>i<enter><shot:problem.png>k"
                        "<state:rejected.json>"),
            0);
  for (const char* name : {"escaped.json", "rejected.json"}) {
    SCOPED_TRACE(name);
    const std::string json = folder.read(name);
    EXPECT_EQ(testing::textField(json, "FileName"), "UNTITLED");
    EXPECT_EQ(testing::gridField(json, "Tile")[0][0], 15);  // the SPACE before the import
    EXPECT_EQ(testing::gridField(json, "AutoUndoTile")[0][0], 15);
  }
  Screen expected;
  expected.printText("There is a problem with the Gif", true);
  expected.printText("you are trying to load.  It must", true);
  expected.printText("be 320*200*256 in 87a format.", true);
  expectShotFile(folder, "problem.png", expected);
}

// A whole run in a read-only folder: import, then quit through the credits.
TEST(GifImportReadOnly, AWholeRunImportsAndQuits) {
  LockableFolder lockable;
  if (!lockable.usable()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const GifPicture picture = placePicture();
  lockable.folder().write("PIC.GIF", testing::encodeWithGiflib(picture));
  ASSERT_TRUE(lockable.lock()) << "the folder could not be made read-only";
  // The state dump needs a writable place, so it goes by its full path to a second folder. The
  // locked one can then be checked to hold the picture alone.
  const testing::TempFolder out;
  const std::string state = (out / "state.json").string();
  ASSERT_EQ(
      runHeadless(lockable.folder().path(), " i<enter><right><enter><state:" + state + "><esc>y"),
      0);
  EXPECT_EQ(testing::textField(out.read("state.json"), "FileName"), "PIC");
  expectTileIn(out.read("state.json"), picture, 1, 0);
  EXPECT_EQ(namesIn(lockable.folder().path()), std::vector<std::string>{"PIC.GIF"});
}

// The colour numbers of an example tile, row by row.
std::vector<int> exampleTile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<int> cells;
  std::string field;
  // Splits at commas only, so the last number of a row and the first of the next share a field, as
  // in "14\r\n3". Reading numbers until the stream fails takes both, since line ends count as
  // white space.
  while (std::getline(in, field, ',')) {
    std::istringstream numbers(field);
    for (int value = 0; numbers >> value;) cells.push_back(value);
  }
  return cells;
}

// The example picture is a landscape of the example tiles on a 15-pixel grid, in bands from the
// top: 4 rows of water, 3 of grass, 3 of brick, 3 of stone. Shown by the import, every whole tile
// clear of the box (on the first row) and the lines at the bottom is there, and Enter at the
// start takes the water tile.
TEST(GifImportCommand, TheExamplePictureHoldsTheExampleTiles) {
  testing::TempFolder folder;
  // The examples are copied so that the run works on the copies, while the expected tiles are read
  // from the source folder.
  const std::filesystem::path examples = std::filesystem::path(QUILTWORKS_SOURCE_DIR) / "examples";
  for (const auto& example : std::filesystem::directory_iterator(examples))
    std::filesystem::copy_file(example.path(), folder / example.path().filename().string());
  ASSERT_EQ(runHeadless(folder.path(), " I<enter><shot:picture.png><enter><state:taken.json>"), 0);
  const testing::DecodedPng shot = testing::readPng(folder / "picture.png");
  ASSERT_EQ(shot.pixels.size(), 320u * 200u);
  // One entry for each 15-pixel row down to y 179. The thirteenth row, the last of stone, is left
  // out because the dots and coordinates are drawn from y 180 on.
  const std::vector<std::string> bands = {"WATER", "WATER", "WATER", "WATER", "GRASS", "GRASS",
                                          "GRASS", "BRICK", "BRICK", "BRICK", "STONE", "STONE"};
  // Starts at 1 because the box lies over the first row.
  for (std::size_t band = 1; band < bands.size(); ++band) {
    const std::vector<int> tile = exampleTile(examples / (bands[band] + ".tsv"));
    ASSERT_EQ(tile.size(), 225u) << bands[band];
    for (int column = 0; column < 21; ++column) {
      int differing = 0;
      for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 15; ++x) {
          // Place of the pixel in the 320-wide shot: band 4, column 2 starts at 60 * 320 + 30 =
          // 19230. The 21 columns cover 315 pixels, and the last 5 of each line are not compared.
          const std::size_t at = (band * 15 + y) * 320 + column * 15 + x;
          differing += shot.pixels[at] != tile[static_cast<std::size_t>(y * 15 + x)];
        }
      }
      EXPECT_EQ(differing, 0) << bands[band] << " at band " << band << ", column " << column;
    }
  }
  const std::string taken = folder.read("taken.json");
  // Builds the first row as the dump writes it, numbers in brackets with commas and no spaces, and
  // looks for it straight after the opening of the Tile grid.
  std::string waterRow = "[";
  const std::vector<int> water = exampleTile(examples / "WATER.tsv");
  for (int x = 0; x < 15; ++x) waterRow += (x ? "," : "") + std::to_string(water[x]);
  EXPECT_NE(taken.find("\"Tile\": [" + waterRow + "]"), std::string::npos) << waterRow;
}

}  // namespace
}  // namespace qw
