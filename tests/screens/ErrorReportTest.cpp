#include <gtest/gtest.h>

#include "screens/ErrorReport.h"
#include "support/EditorHarness.h"

namespace qw {
namespace {

using testing::EditorHarness;

std::string textRow(const Screen& screen, int row) {
  const auto cells = screen.textCells();
  std::string text(cells.begin() + (row - 1) * 80, cells.begin() + row * 80);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

int reportedStatus(Platform& platform, const Failure& failure) {
  try {
    reportFailure(platform, failure);
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
  return -1;
}

struct Report {
  Failure failure;
  std::vector<std::string> rows;
};

class FailureReport : public ::testing::TestWithParam<Report> {};

TEST_P(FailureReport, ShowsTheCodeAndMessageOnTheTextScreenAndEndsWithStatusOne) {
  EditorHarness harness;
  EXPECT_EQ(reportedStatus(harness.platform, GetParam().failure), 1);
  const Screen& screen = harness.screen();
  EXPECT_EQ(screen.mode(), Screen::Mode::Text);
  EXPECT_EQ(harness.frontend->beeps, 1);
  const auto& rows = GetParam().rows;
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(textRow(screen, int(i) + 1), rows[i]);
  EXPECT_EQ(textRow(screen, int(rows.size()) + 1), "");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailureReport,
    ::testing::Values(Report{Failure(53), {"QBasic error code 53", "File not found"}},
                      Report{Failure(60), {"QBasic error code 60", "Unkown error"}},
                      Report{Failure(71, "A:", 2),
                             {"Error on device A: , device error code = 2", "",
                              "QBasic error code 71", "Disk not ready"}},
                      Report{Failure(71, "A:", 0), {"QBasic error code 71", "Disk not ready"}},
                      Report{Failure(5, "", 0, 120),
                             {"QBasic error code 5", "Illegal function call", "Line 120"}}));

// On standard error the report's lines come first, then, for a failure of a file operation,
// the line that names the operation and the file.
TEST(FailureReport, NamesTheOperationAndTheFileOnStandardError) {
  EditorHarness harness;
  Failure failure(70);
  failure.setContext("writing", "CAVE.tsv");
  ::testing::internal::CaptureStderr();
  reportedStatus(harness.platform, failure);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "QBasic error code 70 \nPermission denied\n"
            "quiltworks: writing CAVE.tsv: Permission denied (70)\n");
  EXPECT_EQ(textRow(harness.screen(), 3), "") << "the report screen stays as it is";

  ::testing::internal::CaptureStderr();
  reportedStatus(harness.platform, Failure(5));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "QBasic error code 5 \nIllegal function call\n");
}

TEST(FailureMessages, KeepTheirOriginalWording) {
  EXPECT_EQ(failureMessage(56), "FIELD statement activ");
  EXPECT_EQ(failureMessage(69), "Communation-buffer overflow");
  for (const int code : {0, 15, 21, 28, 31, 41, 49, 60, 65, 66, 77, 1000})
    EXPECT_EQ(failureMessage(code), "Unkown error") << code;
}

}  // namespace
}  // namespace qw
