/*
 * Checks the option parser by direct calls, then the built program as a child process, comparing
 * its exit status, its two output streams and the files its key scripts write. The run tests put
 * their input into a temporary folder, start the program there and read results back from the same
 * folder. Across them status 0 is a normal end, 1 a run that ended in a failure report, and 2 a
 * refused option, script, output file or missing display, told in one line on standard error. The
 * last two tests call the headless run in process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "support/PngReadBack.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::DecodedPng;
using ::testing::HasSubstr;
using testing::ProgramResult;
using testing::readPng;
using testing::runProgram;
using testing::TempFolder;

// The list holds what follows the program name, which is why an empty list stands for a start
// without arguments.
ProgramOptions parsed(std::vector<const char*> arguments) {
  return parseProgramOptions(arguments);
}

TEST(CommandLine, ArgumentsThatAreNoOptionsAreJoinedByBlanks) {
  EXPECT_EQ(parsed({}).argument, "");
  EXPECT_EQ(parsed({"cave"}).argument, "cave");
  // The option drops out from between its neighbours, and the blanks inside an argument stay:
  // "cave", the joining blank and " x " put two blanks before the x.
  EXPECT_EQ(parsed({"my", "--headless", "cave", " x "}).argument, "my cave  x ");
  // The first "--" ends the options and is itself dropped, so "--scale" is plain text here and
  // asks for no value.
  EXPECT_EQ(parsed({"--", "--scale", "a"}).argument, "--scale a");
}

TEST(CommandLine, OptionsAndTheirValues) {
  const ProgramOptions options =
      parsed({"--headless", "--keys", "--up", "--scale", "16", "--fullscreen", "t"});
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.keys, "--up");  // a value is taken whatever it looks like
  EXPECT_FALSE(options.keysFile);
  // 16 is the top of the accepted range; the table of bad options below refuses 0 and 17.
  EXPECT_EQ(options.scale, 16);
  EXPECT_TRUE(options.fullscreen);
  EXPECT_EQ(options.argument, "t");
  EXPECT_EQ(parsed({}).scale, 3);
  EXPECT_FALSE(parsed({}).acceleratedRenderer);
  EXPECT_TRUE(parsed({"--renderer", "accelerated"}).acceleratedRenderer);
  // The renderer may be given again and the last one counts, unlike --keys, which is refused when
  // it comes twice.
  EXPECT_FALSE(parsed({"--renderer", "accelerated", "--renderer", "software"}).acceleratedRenderer);
  EXPECT_EQ(parsed({"--keys-file", "k.txt"}).keysFile, "k.txt");
  EXPECT_TRUE(parsed({"--help"}).help);
  EXPECT_TRUE(parsed({"--version"}).version);
  EXPECT_EQ(parsed({}).recovery, std::nullopt);  // the front end's own default
  EXPECT_EQ(parsed({"--recovery"}).recovery, true);
  // Repeating the same recovery option is accepted; giving both opposite ones is refused in the
  // table below.
  EXPECT_EQ(parsed({"--no-recovery", "--no-recovery"}).recovery, false);
}

TEST(CommandLine, BadOptionsAreNamed) {
  // Each row pairs arguments with a fragment the message must hold. The second row expects
  // --Headless to be named although -x comes first, and shows that option names are matched with
  // their case.
  const std::vector<std::pair<std::vector<const char*>, const char*>> table = {
      {{"--bogus"}, "--bogus"},
      {{"-x", "--Headless"}, "--Headless"},
      {{"--keys"}, "--keys needs a value"},
      {{"--scale"}, "--scale needs a value"},
      {{"--scale", "0"}, "\"0\""},
      {{"--scale", "17"}, "\"17\""},
      {{"--scale", "3x"}, "\"3x\""},
      {{"--scale", ""}, "\"\""},
      {{"--renderer"}, "--renderer needs a value"},
      {{"--renderer", "opengl"}, "\"opengl\""},
      {{"--keys", "a", "--keys", "b"}, "twice"},
      {{"--keys", "a", "--keys-file", "b"}, "--keys-file"},
      {{"--recovery", "--no-recovery"}, "exclude each other"},
  };
  for (const auto& [arguments, mentions] : table) {
    try {
      // A return from this call means the arguments were accepted, so the next line reports it. An
      // exception of another type is not caught here and fails the test as well.
      parsed(arguments);
      ADD_FAILURE() << "accepted " << arguments.front();
    } catch (const UsageError& error) {
      EXPECT_THAT(error.what(), HasSubstr(mentions));
    }
  }
}

// Counts line feeds, so a message that lacks its closing line feed counts as no line and fails a
// check for exactly one.
int lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ProgramRun, BadOptionsAndScriptsEndWithStatusTwoAndOneLine) {
  TempFolder folder;
  folder.write("bad.keys", "ab\n  <nope>");
  const std::vector<std::pair<std::vector<std::string>, const char*>> table = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--scale", "99", "--headless"}, "--scale"},
      {{"--headless", "--keys", "x<chr:300>"}, "\"<chr:300>\" at line 1, column 2"},
      {{"--headless", "--keys-file", "bad.keys"}, "\"<nope>\" at line 2, column 3"},
      {{"--headless", "--keys-file", "missing.keys"}, "missing.keys"},
      {{"--keys", "<unclosed"}, "unclosed"},  // found before any window is opened
  };
  for (const auto& [arguments, mentions] : table) {
    const ProgramResult run = runProgram(folder, arguments);
    EXPECT_EQ(run.status, 2) << arguments.front();
    EXPECT_THAT(run.err, HasSubstr(mentions));
    EXPECT_EQ(lines(run.err), 1) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// A folder, a file whose reading fails with an I/O error, and a file that is not there.
TEST(ProgramRun, UnreadableScriptFilesEndWithStatusTwoAndOneLine) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "scripts");
  // On Linux /proc/self/mem opens, but reading at its start fails because nothing is mapped at
  // address 0. The error therefore has to be noticed at the read, not just at the open.
  const std::vector<std::pair<std::string, const char*>> table = {
      {"scripts", "scripts: Is a directory"},
      {"/proc/self/mem", "/proc/self/mem: Input/output error"},
      {"missing.keys", "missing.keys: No such file or directory"},
  };
  for (const auto& [name, mentions] : table) {
    const ProgramResult run = runProgram(folder, {"--headless", "--keys-file", name});
    EXPECT_EQ(run.status, 2) << name;
    EXPECT_THAT(run.err, HasSubstr("cannot read key script file"));
    EXPECT_THAT(run.err, HasSubstr(mentions));
    EXPECT_EQ(lines(run.err), 1) << run.err;
  }
}

// A pipe cannot be read twice, so it is read whole before the run.
TEST(ProgramRun, AScriptFileMayBeAPipe) {
  TempFolder folder;
  ASSERT_EQ(mkfifo((folder / "keys").c_str(), 0600), 0);
  // Opening a FIFO for writing waits until someone opens it for reading, so the writer needs its
  // own thread; written from this one, the test would hang before the program started.
  std::thread writer([&folder] { std::ofstream(folder / "keys") << " <right>\n <state:s.json>"; });
  const ProgramResult run = runProgram(folder, {"--headless", "--keys-file", "keys"});
  writer.join();
  EXPECT_EQ(run.status, 0) << run.err;
  // The cursor starts at 1; the first blank leaves the opening page and the right key moves it to
  // 2.
  EXPECT_THAT(folder.read("s.json"), HasSubstr("\"CurX\": 2"));
}

// A FIFO would hold the run until something reads it; a device is no file at all.
TEST(ProgramRun, ShotsAndStatesAreWrittenOnlyToRegularOrNewFiles) {
  TempFolder folder;
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  // The leading blank gets each script past the opening page. The two device rows use absolute
  // paths, the two pipe rows names inside the folder.
  const std::vector<std::string> scripts = {" <shot:pipe>", " <state:pipe>", " <shot:/dev/null>",
                                            " <state:/dev/null>"};
  for (const std::string& script : scripts) {
    const ProgramResult run = runProgram(folder, {"--headless", "--keys", script});
    EXPECT_EQ(run.status, 2) << script;
    EXPECT_THAT(run.err, HasSubstr("not a regular file")) << script;
    EXPECT_EQ(lines(run.err), 1) << run.err;
  }
  // The same two commands with names that do not exist yet succeed, so the refusals above come
  // from the kind of file and not from the commands.
  const ProgramResult run =
      runProgram(folder, {"--headless", "--keys", " <shot:new.png><state:new.json>"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readPng(folder / "new.png").width, 320);
  EXPECT_THAT(folder.read("new.json"), HasSubstr("\"CurX\": 1"));
}

TEST(ProgramRun, HelpAndVersionGoToStandardOutput) {
  TempFolder folder;
  const ProgramResult help = runProgram(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.out, HasSubstr("Usage: quiltworks [OPTIONS] [TILE...]"));
  EXPECT_THAT(help.out, HasSubstr("--keys-file FILE"));
  const ProgramResult version = runProgram(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  // The whole output is compared, so anything printed besides the name, the version and one line
  // feed fails.
  EXPECT_EQ(version.out, std::string("quiltworks ") + QUILTWORKS_VERSION + "\n");
}

TEST(ProgramRun, MinusHIsHelpUnlessOptionsHaveEnded) {
  TempFolder folder;
  const ProgramResult shortForm = runProgram(folder, {"-h"});
  EXPECT_EQ(shortForm.status, 0);
  EXPECT_EQ(shortForm.out, runProgram(folder, {"--help"}).out);
  EXPECT_EQ(shortForm.err, "");
  EXPECT_EQ(parsed({"--", "-h"}).argument, "-h");
  EXPECT_FALSE(parsed({"--", "-h"}).help);
}

TEST(ProgramRun, HeadlessEndsAtTheFirstKeyRequestWithoutScript) {
  TempFolder folder;
  // With no script there is no key to hand out, and the run ends normally instead of waiting for
  // input.
  const ProgramResult run = runProgram(folder, {"--headless"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

TEST(ProgramRun, HeadlessJoinsTheArgumentsIntoTheTileName) {
  TempFolder folder;
  // The script holds no key, so the run ends before the named tile is opened. That is why a tile
  // that does not exist still gives status 0 here and status 1 in the next test.
  const ProgramResult run =
      runProgram(folder, {"--headless", "--keys", "<state:s.json>", "my", "cave", "tile"});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(folder.read("s.json"), HasSubstr("\"CommandLine\": \"MY CAVE TILE.TSV\""));
}

TEST(ProgramRun, FailureReportEndsWithStatusOne) {
  TempFolder folder;
  const ProgramResult run =
      runProgram(folder, {"--headless", "--keys", "x<shot:report.png>", "absent"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("File not found"));
  // The shot due after the splash's key shows the report on the 640 x 400 text screen.
  const DecodedPng shot = readPng(folder.path() / "report.png");
  // The size is asserted before the count below, which walks the first 640 * 32 = 20480 pixels and
  // needs them to be there.
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 400);
  // A blank picture would have the right size too; some pixel of colour 7 in the top 32 rows shows
  // that text was drawn.
  EXPECT_GT(std::count(shot.pixels.begin(), shot.pixels.begin() + 640 * 32, 7), 0);
}

// The report's own lines stay as they are; one more names what was done to which file.
TEST(ProgramRun, FailureReportNamesTheOperationAndTheFile) {
  TempFolder folder;
  const ProgramResult run = runProgram(folder, {"--headless", "--keys", "x", "cave"});
  EXPECT_EQ(run.status, 1);
  // The blank after 53 belongs to the expected text, as QBasic prints one after a number. The last
  // line gives the name as the program opened it, upper case and with its extension, not as it was
  // typed.
  EXPECT_EQ(run.err,
            "QBasic error code 53 \nFile not found\n"
            "quiltworks: opening CAVE.TSV: File not found (53)\n");
}

TEST(ProgramRun, WithoutDisplayTheWindowPointsToHeadless) {
  TempFolder folder;
  const ProgramResult run = runProgram(folder, {}, false);
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("--headless"));
  EXPECT_EQ(lines(run.err), 1) << run.err;
}

TEST(RunHeadless, ShotOfTheEditorAfterTypingAPixel) {
  TempFolder folder;
  // Any key leaves the opening page; then right and a blank set cell (1, 0).
  EXPECT_EQ(runHeadless(folder.path(), "x<right> <idle><shot:editor.png>"), 0);
  const auto png = testing::readPng(folder / "editor.png");
  ASSERT_EQ(png.pixels.size(), 320u * 200u);
  // Cells repeat every 5 pixels and 4 of them are checked: x from 91 to 94 is the cell that was
  // set, 86 to 89 its left neighbour. The neighbour must still be 0, or the blank was handled
  // before the cursor moved. Pixel (91, 11) is at index 11 * 320 + 91 = 3611.
  for (int y = 11; y <= 14; ++y) {
    for (int x = 91; x <= 94; ++x) EXPECT_EQ(png.pixels[y * 320 + x], 15) << x << ", " << y;
    for (int x = 86; x <= 89; ++x) EXPECT_EQ(png.pixels[y * 320 + x], 0) << x << ", " << y;
  }
}

TEST(RunHeadless, BadScriptIsStatusTwo) {
  TempFolder folder;
  EXPECT_EQ(runHeadless(folder.path(), "<what>"), 2);
}

}  // namespace
}  // namespace qw
