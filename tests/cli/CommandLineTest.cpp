#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "cli/Application.h"
#include "cli/CommandLine.h"
#include "support/LineCount.h"
#include "support/OptionChecks.h"
#include "support/PngReadBack.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::DecodedPng;
using testing::expectRefused;
using ::testing::HasSubstr;
using testing::lines;
using ::testing::Not;
using testing::parsed;
using testing::ProgramResult;
using testing::readPng;
using testing::Refusals;
using testing::runProgram;
using testing::TempFolder;
namespace fs = std::filesystem;

TEST(CommandLine, ArgumentsThatAreNoOptionsAreJoinedByBlanks) {
  EXPECT_EQ(parsed({}).argument, "");
  EXPECT_EQ(parsed({"cave"}).argument, "cave");
  EXPECT_EQ(parsed({"my", "--headless", "cave", " x "}).argument, "my cave  x ");
  EXPECT_EQ(parsed({"--", "--scale", "a"}).argument, "--scale a");
  EXPECT_EQ(parsed({"my", "--", "-dash", "-", "-h"}).argument, "my -dash - -h");
}

TEST(CommandLine, OptionsAndTheirValues) {
  const ProgramOptions options =
      parsed({"--headless", "--keys", "--up", "--scale", "16", "--fullscreen", "t"});
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.keys, "--up");  // a value is taken whatever it looks like
  EXPECT_FALSE(options.keysFile);
  EXPECT_EQ(options.scale, 16);
  EXPECT_TRUE(options.fullscreen);
  EXPECT_EQ(options.argument, "t");
  EXPECT_EQ(parsed({}).scale, 3);
  EXPECT_FALSE(parsed({}).acceleratedRenderer);
  EXPECT_TRUE(parsed({"--renderer", "accelerated"}).acceleratedRenderer);
  EXPECT_FALSE(parsed({"--renderer", "accelerated", "--renderer", "software"}).acceleratedRenderer);
  EXPECT_EQ(parsed({"--keys-file", "k.txt"}).keysFile, "k.txt");
  EXPECT_TRUE(parsed({"--help"}).help);
  EXPECT_TRUE(parsed({"--version"}).version);
  EXPECT_EQ(parsed({}).recovery, std::nullopt);  // the front end's own default
  EXPECT_EQ(parsed({"--recovery"}).recovery, true);
  EXPECT_EQ(parsed({"--no-recovery", "--no-recovery"}).recovery, false);
  EXPECT_TRUE(parsed({"--recover"}).listRecords);
  EXPECT_FALSE(parsed({"--recover"}).recordToOpen);
  EXPECT_EQ(parsed({"--recover", "12", "--headless"}).recordToOpen, 12);
  EXPECT_FALSE(parsed({"--recover", "12"}).listRecords);
}

TEST(CommandLine, BadOptionsAreNamed) {
  const Refusals table = {
      {{"--bogus"}, "--bogus"},
      {{"--Headless"}, "--Headless"},
      {{"-x", "cave"}, "unknown option -x"},
      {{"cave", "-"}, "unknown option -"},
      {{"-headless"}, "unknown option -headless"},
      {{"---"}, "unknown option ---"},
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
      {{"--recover", "0"}, "\"0\""},
      {{"--recover", "cave"}, "not a TILE"},
      {{"cave", "--recover"}, "not a TILE"},
      {{"--recover", "--recover", "1"}, "twice"},
      {{"--recover", "--no-recovery"}, "--no-recovery"},
      {{"--recover", "--export-png", "a.png"}, "does not go with"},
  };
  expectRefused(table);
}

TEST(ProgramRun, BadOptionsAndScriptsEndWithStatusTwoAndOneLine) {
  TempFolder folder;
  folder.write("bad.keys", "ab\n  <nope>");
  const std::vector<std::pair<std::vector<std::string>, const char*>> table = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--frob", "cave"}, "unknown option --frob"},
      {{"-x"}, "unknown option -x"},
      {{"--headless", "-dash"}, "unknown option -dash"},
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

TEST(ProgramRun, AScriptFileMayBeAPipe) {
  TempFolder folder;
  ASSERT_EQ(mkfifo((folder / "keys").c_str(), 0600), 0);
  std::thread writer([&folder] { std::ofstream(folder / "keys") << " <right>\n <state:s.json>"; });
  const ProgramResult run = runProgram(folder, {"--headless", "--keys-file", "keys"});
  writer.join();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(folder.read("s.json"), HasSubstr("\"CurX\": 2"));
}

// Writes the start and then the piece again and again into a FIFO until its reader is gone.
class PipeWriter {
 public:
  PipeWriter(std::filesystem::path fifo, std::string start, std::string piece)
      : fifo_(std::move(fifo)), thread_([this, start = std::move(start), piece = std::move(piece)] {
          write(start, piece);
        }) {}
  PipeWriter(const PipeWriter&) = delete;
  PipeWriter& operator=(const PipeWriter&) = delete;

  // A writer still waiting for a reader (the program never opened the FIFO) is let through by
  // a reader that goes at once, so its writes fail and it ends.
  ~PipeWriter() {
    while (!finished_) {
      const int reader = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (reader >= 0) ::close(reader);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_.join();
  }

 private:
  void write(const std::string& start, const std::string& piece) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);  // a gone reader is EPIPE, no signal
    const int out = ::open(fifo_.c_str(), O_WRONLY | O_CLOEXEC);
    if (out >= 0) {
      bool more = ::write(out, start.data(), start.size()) >= 0;
      while (more && !piece.empty()) more = ::write(out, piece.data(), piece.size()) >= 0;
      ::close(out);
    }
    finished_ = true;
  }

  std::filesystem::path fifo_;
  std::atomic<bool> finished_ = false;
  std::thread thread_;
};

// Enough for a headless run, too little for any of the inputs below held whole.
constexpr rlim_t kSmallRunBytes = 64 << 20;

// A device or a pipe is streamed: an endless script ends at its first malformed token, with the
// status and the one line of a malformed script, and a huge token or number field is refused
// before it is read whole, all in the memory of a small run.
TEST(ProgramRun, EndlessOrHugeInputEndsAtItsFirstErrorInLittleMemory) {
  TempFolder folder;
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  folder.write("number.keys", "x<idle:" + std::string(64 << 20, '9') + ">");
  folder.write("HUGE.TSV", std::string(64 << 20, '7'));
  const std::string nulls(64 * 1024, '\0');
  struct Case {
    std::vector<std::string> arguments;
    std::string piped;    // written first into the pipe, when the script is the pipe
    std::string endless;  // then written for ever
    int status;
    const char* mentions;
  };
  const std::vector<Case> table = {
      {{"--keys-file", "/dev/zero"},
       "",
       "",
       2,
       "NUL byte is no key (<chr:0> is one) at line 1, column 1"},
      {{"--keys-file", "pipe"}, "", nulls, 2, "NUL byte is no key"},
      {{"--keys-file", "pipe"}, "x\n<right>", nulls, 2, "at line 2, column 8"},
      {{"--keys-file", "pipe"}, "x<shot:", std::string(4096, 'a'), 2, "token longer than"},
      {{"--keys-file", "number.keys"},
       "",
       "",
       2,
       "token longer than 4103 characters \"<idle:99999999999999\" at line 1, column 2"},
      {{"--keys", "x", "huge"}, "", "", 1, "reading HUGE.TSV: Overflow (6)"},
  };
  for (const Case& c : table) {
    std::vector<std::string> arguments = {"--headless"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    std::optional<PipeWriter> writer;
    if (c.arguments.back() == "pipe") writer.emplace(folder / "pipe", c.piped, c.endless);
    testing::ProgramSetting small;
    small.addressSpace = kSmallRunBytes;
    const ProgramResult run = runProgram(folder.path(), arguments, small);
    writer.reset();
    EXPECT_EQ(run.status, c.status) << c.arguments.back() << ": " << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.mentions));
    EXPECT_EQ(lines(run.err), c.status == 2 ? 1 : 3) << run.err;
  }
}

// A pipe plays as it comes: the keys before a malformed token are played, then the run ends.
TEST(ProgramRun, AStreamedScriptPlaysUpToItsFirstError) {
  TempFolder folder;
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  std::optional<PipeWriter> writer;
  writer.emplace(folder / "pipe", " <right><state:s.json>\n<nope>", "");
  const ProgramResult run = runProgram(folder, {"--headless", "--keys-file", "pipe"});
  writer.reset();
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "quiltworks: key script: unknown key name \"<nope>\" at line 2, column 1\n");
  EXPECT_THAT(folder.read("s.json"), HasSubstr("\"CurX\": 2"));
}

// A FIFO would hold the run until something reads it; a device is no file at all.
TEST(ProgramRun, ShotsAndStatesAreWrittenOnlyToRegularOrNewFiles) {
  TempFolder folder;
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  const std::vector<std::string> scripts = {" <shot:pipe>", " <state:pipe>", " <shot:/dev/null>",
                                            " <state:/dev/null>"};
  for (const std::string& script : scripts) {
    const ProgramResult run = runProgram(folder, {"--headless", "--keys", script});
    EXPECT_EQ(run.status, 2) << script;
    EXPECT_THAT(run.err, HasSubstr("not a regular file")) << script;
    EXPECT_EQ(lines(run.err), 1) << run.err;
  }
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
  EXPECT_EQ(version.out, std::string("quiltworks ") + QUILTWORKS_VERSION + "\n");
}

// The window's module, and SDL with it, is loaded only when a window opens: the dynamic loader's
// own account of the files it opened names none of them for a headless run or an export.
TEST(ProgramRun, HeadlessRunsAndExportsLoadNoWindowLibrary) {
  TempFolder folder;
  testing::ProgramSetting setting;
  setting.environment = {"LD_DEBUG=files"};
  const std::vector<std::vector<std::string>> runs = {{"--headless", "--keys", " <right> "},
                                                      {"--export-png", "tile.png", "ABSENT"}};
  for (const std::vector<std::string>& arguments : runs) {
    const ProgramResult run = runProgram(folder.path(), arguments, setting);
    EXPECT_THAT(run.err, HasSubstr("libpng")) << "the loader said nothing of what it opened";
    EXPECT_THAT(run.err, Not(HasSubstr("SDL"))) << arguments[0];
    EXPECT_THAT(run.err, Not(HasSubstr("quiltworks-window"))) << arguments[0];
  }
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
  const ProgramResult run = runProgram(folder, {"--headless"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

TEST(ProgramRun, HeadlessJoinsTheArgumentsIntoTheTileName) {
  TempFolder folder;
  const ProgramResult run =
      runProgram(folder, {"--headless", "--keys", "<state:s.json>", "my", "cave", "tile"});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(folder.read("s.json"), HasSubstr("\"CommandLine\": \"MY CAVE TILE.TSV\""));
}

// A name that begins with "-" would be an option before "--".
TEST(ProgramRun, ATileWhoseNameBeginsWithADashIsOpenedAfterTheEndOfOptions) {
  TempFolder folder;
  std::string row = "7";
  for (int i = 1; i < 15; ++i) row += ",0";
  std::string tile;
  for (int j = 0; j < 15; ++j) tile += row + "\r\n";
  folder.write("-DASH.TSV", tile);
  const ProgramResult run =
      runProgram(folder, {"--headless", "--keys", " <state:s.json>", "--", "-dash"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(folder.read("s.json"), HasSubstr("\"FileName\": \"-DASH\""));
  EXPECT_THAT(folder.read("s.json"), HasSubstr("\"Tile\": [[7,0,0,"));
}

TEST(ProgramRun, FailureReportEndsWithStatusOne) {
  TempFolder folder;
  const ProgramResult run =
      runProgram(folder, {"--headless", "--keys", "x<shot:report.png>", "absent"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("File not found"));
  // The shot due after the splash's key shows the report on the 640 x 400 text screen.
  const DecodedPng shot = readPng(folder.path() / "report.png");
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 400);
  EXPECT_GT(std::count(shot.pixels.begin(), shot.pixels.begin() + 640 * 32, 7), 0);
}

// The report's own lines stay as they are; one more names what was done to which file.
TEST(ProgramRun, FailureReportNamesTheOperationAndTheFile) {
  TempFolder folder;
  const ProgramResult run = runProgram(folder, {"--headless", "--keys", "x", "cave"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "QBasic error code 53 \nFile not found\n"
            "quiltworks: opening CAVE.TSV: File not found (53)\n");
}

// A file name may hold any byte: its control characters reach standard error escaped, never as
// commands to the terminal.
TEST(ProgramRun, ControlCharactersOfFileNamesAreEscapedOnStandardError) {
  TempFolder folder;
  folder.write("CAVE.TSV", std::string(224, ',') + "\r\n");
  folder.write("a\x1B[2J.png", "not a picture");
  fs::create_symlink("CAVE.TSV", folder / "l\x1B[1m.h");
  const std::vector<std::pair<std::vector<std::string>, std::string>> table = {
      {{"--headless", "--keys", "x<alt-i><enter>x"},
       "quiltworks: importing a\\x1B[2J.png: It is not a PNG, GIF or BMP picture.\n"},
      {{"--export-c", "out.h", "\x1B[31m"},
       "quiltworks: reading \\x1B[31m.TSV: File not found (53)\n"},
      {{"--export-c", "no\x1B[1mdir/out.h", "cave"},
       "quiltworks: writing no\\x1B[1mdir/out.h: Path not found (76)\n"},
      {{"--export-c", "l\x1B[1m.h", "cave"},
       "quiltworks: the header l\\x1B[1m.h would replace a tile\n"},
      {{"--export-sheet", "out.png", "no\x1B[1mwhere"},
       "quiltworks: listing no\\x1B[1mwhere: File not found (53)\n"},
      {{"--export-sheet", "no\x1B[1mdir/out.png"},
       "quiltworks: writing no\\x1B[1mdir/out.png: Path not found (76)\n"},
      {{"--headless", "--keys", "x", "\x1B[2J"},
       "quiltworks: opening \\x1B[2J.TSV: File not found (53)\n"},
      {{"--headless", "--keys-file", "a\x1B]0;title\a"},
       "quiltworks: cannot read key script file a\\x1B]0;title\\x07: No such file or directory\n"},
      {{"--export-png", "out.png", "\x1B[31m"},
       "quiltworks: reading \\x1B[31m.TSV: File not found (53)\n"},
      {{"--export-png",
        "no\x1B"
        "dir/out.png",
        "cave"},
       "quiltworks: writing no\\x1B"
       "dir/out.png: Path not found (76)\n"},
  };
  for (const auto& [arguments, line] : table) {
    const ProgramResult run = runProgram(folder, arguments);
    EXPECT_THAT(run.err, HasSubstr(line));
    EXPECT_EQ(run.err.find_first_of("\x1B\a"), std::string::npos) << run.err;
  }
}

// The program started in a folder that has been removed: its status and standard error. The
// child removes its own current directory before it becomes the program.
ProgramResult runInRemovedFolder(const TempFolder& logs, std::vector<std::string> arguments) {
  const fs::path gone = logs / "gone";
  fs::create_directory(gone);
  std::string program = QUILTWORKS_BINARY;
  std::vector<char*> argv{program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string errPath = (logs / ".stderr").string();
  const int errors = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(gone.c_str()) == 0 && ::rmdir(gone.c_str()) == 0 && ::dup2(errors, 2) == 2)
      ::execve(program.c_str(), argv.data(), environ);
    ::_exit(127);
  }
  ::close(errors);
  ProgramResult run;
  if (child > 0) run.status = testing::waitForChild(child, "the program");
  run.err = logs.read(".stderr");
  return run;
}

// Nothing is found and nothing is written there, and the program says so instead of aborting.
TEST(ProgramRun, AFolderRemovedBeforeTheStartIsNeverWrittenInto) {
  const std::vector<std::tuple<std::vector<std::string>, int, std::string>> table = {
      {{"--headless", "--keys", "x"}, 0, ""},
      {{"--headless", "--keys", "x", "cave"},
       1,
       "QBasic error code 53 \nFile not found\nquiltworks: opening CAVE.TSV: File not found "
       "(53)\n"},
      {{"--headless", "--keys", "xaCAVE<enter>n"},
       1,
       "QBasic error code 75 \nPath/File access error\n"
       "quiltworks: writing CAVE.tsv: Path/File access error (75)\n"},
      {{"--export-png", "out.png", "cave"},
       1,
       "quiltworks: reading cave.TSV: File not found (53)\n"},
  };
  for (const auto& [arguments, status, errors] : table) {
    TempFolder logs;
    const ProgramResult run = runInRemovedFolder(logs, arguments);
    EXPECT_EQ(run.status, status) << arguments.back();
    EXPECT_EQ(run.err, errors);
    EXPECT_FALSE(fs::exists(logs / "gone"));
  }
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
