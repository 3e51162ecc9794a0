/*
 * Checks how a run's end turns into an exit status and text on standard error, at two levels. The
 * first test hands a ProgramExit straight to endOfRun inside the test process and captures what it
 * prints. The other two start the real program through runProgram and look at the status and
 * errors it leaves behind. Both table tests compare nearly all the text exactly, so a change to
 * the wording of a message has to be made here too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ExitStatus.h"
#include "platform/Failure.h"
#include "support/CapturedErrors.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::CapturedErrors;
using ::testing::EndsWith;
using ::testing::Eq;
using ::testing::HasSubstr;
using ::testing::Matcher;
using ::testing::Not;
using testing::ProgramResult;
using testing::ProgramSetting;
using ::testing::StartsWith;
using testing::TempFolder;

// One row for endOfRun: reason and message go in, status and line must come out. An empty line
// means that nothing at all may be printed, not even a line end.
struct EndCase {
  RunEnd reason;
  std::string message;
  int status;
  std::string line;  // the whole of standard error
};

// Every way a run ends, with and without a message: its status and its one line.
TEST(RunEnds, EachEndHasItsStatusAndLine) {
  // The reason decides both the status and the words put around the message. BadUsage with
  // "unknown option -x" gains " (see --help)" and gives 2, while ExportFailed prints its message
  // after the program's name alone and gives 1.
  const std::vector<EndCase> table = {
      {RunEnd::Finished, "", 0, ""},
      {RunEnd::FailureReported, "", 1, ""},
      {RunEnd::FailureReported, "File not found", 1, "quiltworks: File not found\n"},
      {RunEnd::BadUsage, "unknown option -x", 2, "quiltworks: unknown option -x (see --help)\n"},
      {RunEnd::BadScript, "key script: x", 2, "quiltworks: key script: x\n"},
      {RunEnd::ScriptOutput, "key script: cannot write a", 2,
       "quiltworks: key script: cannot write a\n"},
      {RunEnd::NoDisplay, "no display", 2,
       "quiltworks: cannot open a window (no display); use --headless to run without one\n"},
      {RunEnd::DisplayLost, "X error: BadAccess (request 2)", 1,
       "quiltworks: X error: BadAccess (request 2)\n"},
      {RunEnd::ExportFailed, "no tiles in .", 1, "quiltworks: no tiles in .\n"},
      {RunEnd::ExportRefused, "the picture a.tsv would replace a tile", 2,
       "quiltworks: the picture a.tsv would replace a tile\n"},
      {RunEnd::NoSuchRecord, "there is no record 3 (--recover lists 0)", 1,
       "quiltworks: there is no record 3 (--recover lists 0)\n"},
      {RunEnd::NoRecordFolder, "neither", 2, "quiltworks: neither\n"},
      {RunEnd::OutputLost, "cannot write the standard output", 1,
       "quiltworks: cannot write the standard output\n"},
      // A name may hold any byte: none reaches the terminal as a control.
      {RunEnd::ExportFailed, "reading \x1b[2J.TSV", 1, "quiltworks: reading \\x1B[2J.TSV\n"},
  };
  for (const EndCase& end : table) {
    // Made anew for each row and before endOfRun is called, so that take() returns the text of
    // this row only.
    CapturedErrors captured;
    EXPECT_EQ(endOfRun(ProgramExit(end.reason, end.message)), end.status) << end.message;
    EXPECT_EQ(captured.take(), end.line) << end.message;
  }
}

struct ProgramEnd {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  int status;
  // A matcher instead of a string, so that a row can pin the whole text with Eq or only its
  // beginning with StartsWith.
  Matcher<std::string> errors;
};

// The program's own ends, as a user or a script sees them: the status and standard error.
TEST(RunEnds, TheProgramEndsEachWayWithItsStatusAndLine) {
  const TempFolder folder;
  std::string tile;
  // Fifteen rows of fifteen zeros make a complete tile, which the rows naming "cave" need in order
  // to get past reading it.
  for (int row = 0; row < 15; ++row) tile += "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
  folder.write("CAVE.TSV", tile);
  // Kept apart from the tile folder and declared outside the loop, because the runs that get
  // stateHome share it.
  const TempFolder state;
  const std::string stateHome = "XDG_STATE_HOME=" + state.path().string();
  // The rows also pin how names are shown: opening "missing" in the editor reports MISSING.TSV,
  // while exporting it reports missing.TSV. The picture cave.tsv is refused although the tile on
  // disk is CAVE.TSV, so the comparison ignores case.
  const std::vector<ProgramEnd> table = {
      {{"--version"}, {}, 0, Eq("")},
      {{"--headless", "--keys", "x"}, {}, 0, Eq("")},
      {{"--bogus"}, {}, 2, Eq("quiltworks: unknown option --bogus (see --help)\n")},
      {{"--headless", "--keys", "<nokey>"},
       {},
       2,
       Eq("quiltworks: key script: unknown key name \"<nokey>\" at line 1, column 1\n")},
      {{"--headless", "--keys", "x<shot:no/such/x.png>"},
       {},
       2,
       Eq("quiltworks: key script: cannot write ./no/such/x.png: Path not found\n")},
      {{"--headless", "--keys", "x", "missing"},
       {},
       1,
       Eq("QBasic error code 53 \nFile not found\n"
          "quiltworks: opening MISSING.TSV: File not found (53)\n")},
      {{"--export-png", "out.png", "missing"},
       {},
       1,
       Eq("quiltworks: reading missing.TSV: File not found (53)\n")},
      {{"--export-png", "cave.tsv", "cave"},
       {},
       2,
       Eq("quiltworks: the picture cave.tsv would replace a tile\n")},
      {{"--export-sheet", "out.png", "none"}, {}, 1, StartsWith("quiltworks: listing none: ")},
      {{"--recover", "3", "--headless"},
       {stateHome},
       1,
       Eq("quiltworks: there is no record 3 (--recover lists 0)\n")},
      {{"--recover"},
       {"XDG_STATE_HOME=", "HOME="},
       2,
       Eq("quiltworks: neither XDG_STATE_HOME nor HOME is set, so no tile is kept\n")},
  };
  for (const ProgramEnd& end : table) {
    std::vector<std::string> environment = end.environment;
    // Rows without an environment of their own get the temporary state folder. The last row sets
    // both variables to empty values and must keep them, since it tests that very case.
    if (environment.empty()) environment.push_back(stateHome);
    const ProgramResult run =
        testing::runProgram(folder.path(), end.arguments, ProgramSetting{false, environment});
    // The failure text uses front(), so every row needs at least one argument.
    EXPECT_EQ(run.status, end.status) << end.arguments.front() << ": " << run.err;
    EXPECT_THAT(run.err, end.errors) << end.arguments.front();
  }
}

// Without a display the window's run ends at once with the reason and the way out.
TEST(RunEnds, NoDisplayNamesTheReasonAndTheHeadlessWay) {
  const TempFolder folder;
  const TempFolder state;
  const ProgramResult run =
      testing::runProgram(folder.path(), {"--no-recovery"},
                          ProgramSetting{false, {"XDG_STATE_HOME=" + state.path().string()}});
  EXPECT_EQ(run.status, 2);
  // Only the two ends of the line are compared, as the reason between the brackets depends on the
  // system.
  EXPECT_THAT(run.err, StartsWith("quiltworks: cannot open a window ("));
  EXPECT_THAT(run.err, EndsWith("); use --headless to run without one\n"));
  // Catches an empty line within the output, which the two checks of its ends would let through.
  EXPECT_THAT(run.err, Not(HasSubstr("\n\n")));
}

}  // namespace
}  // namespace qw
